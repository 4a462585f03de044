#include "core/typ/subject.h"

#include <algorithm>

typ_Subject::~typ_Subject() {
    // Each observer gets an event of its own, as a notification of its own would make one.
    Walk([this](typ_Observer* observer) {
        DestroyEvent event;
        observer->Update(this, &event);
    });
    m_observers.clear();
}

void typ_Subject::Attach(typ_Observer* observer) {
    if (observer == nullptr || IsAttached(observer))
        return;
    m_observers.push_back({observer, false});
}

void typ_Subject::Detach(typ_Observer* observer) {
    const auto found = std::ranges::find_if(m_observers, [observer](const Entry& entry) {
        return entry.observer == observer && !entry.removed;
    });
    if (found == m_observers.end())
        return;
    if (m_walks > 0)
        found->removed = true; // a walk holds positions in the list
    else
        m_observers.erase(found);
}

bool typ_Subject::IsAttached(const typ_Observer* observer) const {
    return std::ranges::any_of(m_observers, [observer](const Entry& entry) {
        return entry.observer == observer && !entry.removed;
    });
}

void typ_Subject::Notify(typ_AbstractEvent* event) {
    Walk([this, event](typ_Observer* observer) { observer->Update(this, event); });
}

std::size_t typ_Subject::NextLive(std::size_t from) const {
    while (from < m_observers.size() && m_observers[from].removed)
        ++from;
    return from;
}

template <class Deliver>
void typ_Subject::Walk(Deliver deliver) {
    ++m_walks;
    for (std::size_t i = NextLive(0); i < m_observers.size();) {
        // Whether this observer is the last is settled before it runs: one attached during the
        // last call waits for the next notification.
        const bool isLast = NextLive(i + 1) == m_observers.size();
        deliver(m_observers[i].observer);
        if (isLast)
            break;
        i = NextLive(i + 1);
    }
    if (--m_walks == 0)
        std::erase_if(m_observers, [](const Entry& entry) { return entry.removed; });
}
