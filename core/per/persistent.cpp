/*
 * Keeps an object's values and life state and turns that state into a single peer call on Save.
 * SetProperty and MarkDeleted add flags; Save, and Load when it succeeds, clear them after the
 * peer has run. Values travel through pro_DataElement's assignment, which converts into the type
 * the target already has.
 */
#include "core/per/persistent.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"

namespace {

constexpr const char* kGetPropertyContext =
    "bool per_Persistent::GetProperty( const char* pchPropertyName, pro_DataElement& "
    "vPropertyValue )";

} // namespace

per_Persistent& per_Persistent::Assign(const per_Persistent& other) {
    if (&other == this)
        return *this;
    m_properties = other.m_properties ? std::make_unique<pro_PropertySet>(*other.m_properties)
                                      : std::make_unique<pro_PropertySet>();
    m_state = other.m_state;
    m_classId = other.m_classId;
    // Without Clear the assignment would convert into the old identity's type, and a DT_LONG
    // identity would throw on the text "abc". The peer is not copied.
    m_id.Clear();
    m_id = other.m_id;
    return *this;
}

bool per_Persistent::Load() {
    if (!m_peer)
        return false;
    try {
        if (!m_peer->Read(*this))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    // Cleared after the Read, since a peer that fills the object through SetProperty marks it
    // modified.
    m_state = 0;
    return true;
}

bool per_Persistent::MarkDeleted() {
    AddState(kPerStateDeleted);
    return true;
}

bool per_Persistent::Save() {
    bool saved = true;
    // The order of the tests decides when several flags are set: a new object changed by
    // SetProperty has 0x1 | 0x2 = 0x3 and is inserted; after MarkDeleted it has 0x7 and is
    // deleted. With a peer, state 0 calls nothing and answers true.
    if (!m_peer)
        saved = false;
    else if (m_state & kPerStateDeleted)
        saved = m_peer->Delete(*this);
    else if (m_state & kPerStateNew)
        saved = m_peer->Insert(*this);
    else if (m_state & kPerStateModified)
        saved = m_peer->Update(*this);
    m_state = 0;
    return saved;
}

bool per_Persistent::SetID(const pro_DataElement& value) {
    m_id.Clear();
    m_id = value;
    return true;
}

void per_Persistent::SetProperties(std::unique_ptr<pro_PropertySet> properties) {
    m_properties = std::move(properties);
    m_state = 0;
}

void per_Persistent::Reset() {
    m_id.Clear();
    m_state = kPerStateNew;
    if (m_properties)
        m_properties->Clear();
}

pro_Property* per_Persistent::FindProperty(const typ_String& name) const {
    return m_properties ? m_properties->Find(name) : nullptr;
}

bool per_Persistent::GetString(const typ_String& name, typ_String& out) const {
    pro_DataElement value;
    if (!GetProperty(name, value) || value.IsEmpty())
        return false;
    out = value.GetText();
    return true;
}

bool per_Persistent::GetBool(const typ_String& name, bool& out) const {
    pro_DataElement value;
    if (!GetProperty(name, value) || value.IsEmpty())
        return false;
    out = value.ToBool();
    return true;
}

bool per_Persistent::GetLong(const typ_String& name, std::int32_t& out) const {
    pro_DataElement value;
    if (!GetProperty(name, value) || value.IsEmpty())
        return false;
    out = value.ToLong();
    return true;
}

bool per_Persistent::GetProperty(const typ_String& name, pro_DataElement& value) const {
    if (!m_properties)
        return false;
    try {
        // A missing property leaves value as it came, so the answer then rests on what the caller
        // passed in; the typed getters pass a fresh element.
        if (const pro_Property* member = m_properties->Find(name))
            value = member->GetValue();
        return !value.IsEmpty();
    } catch (const exc_Exception&) {
        const dia_DiagnosticContext context(kGetPropertyContext, 5);
        dia_DiagnosticLogger::Instance().Log("Failed to Get Property " + name, 5);
        return false;
    }
}

bool per_Persistent::GetPropertyValue(const typ_String& name, pro_DataElement& value) const {
    const pro_Property* member = FindProperty(name);
    if (!member)
        return false;
    value = member->GetValue();
    return !value.IsEmpty();
}

bool per_Persistent::SetProperty(const typ_String& name, const pro_DataElement& value) {
    if (!m_properties)
        m_properties = std::make_unique<pro_PropertySet>();
    // A present member keeps its type: the text "12" put into a DT_LONG member is stored as the
    // number 12. If the conversion throws, the object is not marked modified.
    if (pro_Property* member = m_properties->Find(name))
        member->GetValue() = value;
    else {
        std::unique_ptr<pro_Property> added = std::make_unique<pro_Property>(name, value);
        m_properties->AddProperty(added);
    }
    AddState(kPerStateModified);
    return true;
}
