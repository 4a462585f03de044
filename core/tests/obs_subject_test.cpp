/*
 * Attaches observers that write their id to a shared list, so that the list shows who was notified
 * and in which order. It covers the order of calls, repeated attachment and detaching during a
 * notification.
 */
#include "core/obs/subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class RecordingObserver : public obs_Observer {
public:
    RecordingObserver(std::vector<int>& calls, int id) : m_calls(calls), m_id(id) {}
    void Update(obs_Subject&) override {
        m_calls.push_back(m_id);
        if (onUpdate)
            onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::vector<int>& m_calls;
    int m_id;
};

} // namespace

TEST(ObsSubject, NotifiesTheMostRecentlyAttachedFirst) {
    std::vector<int> calls;
    RecordingObserver a(calls, 1);
    RecordingObserver b(calls, 2);
    obs_Subject subject;
    subject.Attach(a);
    subject.Attach(b);
    subject.Notify();
    EXPECT_EQ(calls, (std::vector<int>{2, 1}));
}

TEST(ObsSubject, DetachRemovesEveryEntry) {
    std::vector<int> calls;
    RecordingObserver a(calls, 1);
    obs_Subject subject;
    subject.Attach(a);
    subject.Attach(a);
    subject.Notify();
    EXPECT_EQ(calls.size(), 2u);
    subject.Detach(a);
    subject.Notify();
    EXPECT_EQ(calls.size(), 2u);
}

TEST(ObsSubject, AnObserverDetachedDuringNotifyIsNotCalled) {
    std::vector<int> calls;
    RecordingObserver a(calls, 1);
    RecordingObserver b(calls, 2);
    obs_Subject subject;
    subject.Attach(a);
    subject.Attach(b);
    // b was attached last and so runs first, removing a before its turn. Notify must therefore
    // cope with its list changing under it; the second round adds just another 2.
    b.onUpdate = [&] { subject.Detach(a); };
    subject.Notify();
    EXPECT_EQ(calls, (std::vector<int>{2}));
    subject.Notify();
    EXPECT_EQ(calls, (std::vector<int>{2, 2}));
}
