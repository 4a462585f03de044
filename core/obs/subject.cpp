/*
 * Keeps the observer list walkable while it changes: Detach blanks entries during Notify, and the
 * outermost Notify removes them.
 */
#include "core/obs/subject.h"

#include <algorithm>

void obs_Subject::Attach(obs_Observer& observer) {
    m_observers.push_front(&observer);
}

void obs_Subject::Detach(obs_Observer& observer) {
    // Erasing here would invalidate the iterator of the walk in progress.
    if (m_notifying > 0)
        std::ranges::replace(m_observers, &observer, nullptr);
    else
        m_observers.remove(&observer);
}

void obs_Subject::Notify() {
    ++m_notifying;
    for (obs_Observer* observer : m_observers) {
        if (observer)
            observer->Update(*this);
    }
    if (--m_notifying == 0)
        m_observers.remove(nullptr);
}
