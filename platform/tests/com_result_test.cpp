/*
 * Checks message lookup for result codes, the turning of exceptions into codes, and the way back
 * from a failed code to a com_Error. For the last, a stub object acts both as the failing object
 * and as its error information. The interface passed to com_IssueError decides whether the stub
 * vouches for that information, and the stub's reference count shows whether the runtime gave back
 * what it took.
 */
#include "platform/com/error.h"
#include "platform/com/interfaces.h"
#include "platform/com/result.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

TEST(ComResult, FindsMessageTextsOfItsOwnCodes) {
    struct Case {
        HRESULT code;
        bool found;
    };
    constexpr Case kCases[] = {
        {E_POINTER, true},           {REGDB_E_CLASSNOTREG, true},   {DISP_E_OVERFLOW, true},
        {CO_E_NOTINITIALIZED, true}, {com_Code(0x80040205), false}, {com_Code(0x12345678), false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        // The marker text shows that a failed lookup leaves the caller's string as it was, rather
        // than clearing it.
        std::string text = "kept";
        EXPECT_EQ(com_GetMessageText(c.code, text), c.found);
        if (c.found) {
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(text.find('\n'), std::string::npos);
        } else {
            EXPECT_EQ(text, "kept");
        }
    }
}

TEST(ComResult, GuardTurnsExceptionsIntoCodes) {
    EXPECT_EQ(com_Guard([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
    EXPECT_EQ(com_Guard([]() -> HRESULT { throw std::runtime_error("x"); }), E_UNEXPECTED);
    // A success code other than S_OK has to pass through unchanged, since callers tell S_FALSE
    // from S_OK.
    EXPECT_EQ(com_Guard([] { return S_FALSE; }), S_FALSE);
}

// An object whose one interface leaves error information.
class ErrorSource final : public ISupportErrorInfo, public IErrorInfo {
public:
    // IUnknown is answered through the ISupportErrorInfo base each time, so the object has one
    // identity whichever of its interfaces is asked. A refused request sets the pointer to null
    // and leaves the count alone.
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid == IID_ISupportErrorInfo || iid == IID_IUnknown)
            *object = static_cast<ISupportErrorInfo*>(this);
        else if (iid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else
            return *object = nullptr, E_NOINTERFACE;
        ++m_refs;
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    // Counts without deleting, because the tests keep the object on the stack.
    std::uint32_t Release() override { return --m_refs; }
    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override {
        // IDispatch is the one interface vouched for, so a test chooses the outcome by the IID it
        // passes to com_IssueError.
        return iid == IID_IDispatch ? S_OK : S_FALSE;
    }
    HRESULT GetGUID(GUID* iid) override { return *iid = IID_IDispatch, S_OK; }
    HRESULT GetSource(BSTR* text) override { return *text = com_BstrFromUtf8("platform/db"), S_OK; }
    HRESULT GetDescription(BSTR* text) override {
        return *text = com_BstrFromUtf8("disk full"), S_OK;
    }
    HRESULT GetHelpFile(BSTR* text) override { return *text = nullptr, S_OK; }
    HRESULT GetHelpContext(std::uint32_t* context) override { return *context = 0, S_OK; }

    // Starts at 1 for the test's own reference; a count of 1 at the end means that every reference
    // taken elsewhere was released.
    std::uint32_t m_refs = 1;
};

TEST(ComError, CarriesTheObjectsErrorInformation) {
    ErrorSource source;
    com_SetErrorInfo(&source);
    try {
        com_IssueError(E_FAIL, static_cast<ISupportErrorInfo*>(&source), IID_IDispatch);
        FAIL() << "no exception";
    } catch (const com_Error& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_EQ(error.Description(), "disk full");
        EXPECT_EQ(error.Source(), "platform/db");
    }
    // Raising the error has used up the thread's error object: S_FALSE says that none is left, and
    // the count is back at 1.
    IErrorInfo* left = nullptr;
    EXPECT_EQ(com_GetErrorInfo(&left), S_FALSE);
    EXPECT_EQ(source.m_refs, 1u);
}

TEST(ComError, HasNoDescriptionWhenTheInterfaceLeavesNone) {
    ErrorSource source;
    com_SetErrorInfo(&source);
    try {
        // An error object is set, but the stub answers S_FALSE for IUnknown, so its texts must not
        // be attached to this error.
        com_IssueError(E_INVALIDARG, static_cast<ISupportErrorInfo*>(&source), IID_IUnknown);
        FAIL() << "no exception";
    } catch (const com_Error& error) {
        EXPECT_EQ(error.Error(), E_INVALIDARG);
        EXPECT_FALSE(error.Description().has_value());
        EXPECT_FALSE(error.Source().has_value());
    }
    // Clears whatever error object may still be set, so that no reference to the stack object
    // outlives it and the count below is settled.
    com_SetErrorInfo(nullptr);
    EXPECT_EQ(source.m_refs, 1u);
    EXPECT_THROW(com_IssueError(E_POINTER, nullptr, IID_IUnknown), com_Error);
}

} // namespace
