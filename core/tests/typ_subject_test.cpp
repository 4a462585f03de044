/*
 * Checks which observers a typ_Subject calls and in what order, mainly when observers attach or
 * detach while a notification is running. Each LogObserver appends its letter to one shared
 * string, so a result such as "abc" gives both the observers called and their order, and "!" marks
 * a destroy event. The fixture attaches a, b and c and leaves d for the tests to attach.
 */
#include "core/typ/subject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

class ChangeEvent : public typ_AbstractEvent {};

// Writes its name to a shared log for every event, then runs its action once.
class LogObserver : public typ_Observer {
public:
    LogObserver(std::string name, std::string& log) : m_name(std::move(name)), m_log(log) {}

    void Update(typ_Subject* source, typ_AbstractEvent* event) override {
        lastSource = source;
        m_log += m_name;
        if (dynamic_cast<typ_Subject::DestroyEvent*>(event) != nullptr)
            m_log += "!";
        // exchange empties action before the call, so a nested or later Update does not run it
        // again, and the function stays alive as a temporary until it returns.
        if (action)
            std::exchange(action, nullptr)();
    }

    std::function<void()> action;
    typ_Subject* lastSource = nullptr;

private:
    std::string m_name;
    std::string& m_log;
};

class TypSubjectNotify : public ::testing::Test {
protected:
    TypSubjectNotify() {
        for (auto* observer : {&a, &b, &c})
            subject.Attach(observer);
    }

    std::string Notify() {
        log.clear();
        ChangeEvent event;
        subject.Notify(&event);
        return log;
    }

    std::string log;
    LogObserver a{"a", log}, b{"b", log}, c{"c", log}, d{"d", log};
    // Declared last and so destroyed first: its destructor notifies observers still attached, and
    // those write to log, so both must outlive it.
    typ_Subject subject;
};

} // namespace

TEST_F(TypSubjectNotify, CallsObserversInAttachOrderOnceEach) {
    subject.Attach(&a);
    EXPECT_EQ(Notify(), "abc");
    EXPECT_EQ(a.lastSource, &subject);
    subject.Detach(&d); // not attached: nothing changes
    EXPECT_EQ(Notify(), "abc");
    subject.Detach(&b);
    EXPECT_FALSE(subject.IsAttached(&b));
    EXPECT_EQ(Notify(), "ac");
    subject.Attach(&b);
    EXPECT_EQ(Notify(), "acb");
    // Called on the subject directly, so the log is not cleared and a second acb is added; the
    // null event reaches Update, where dynamic_cast yields null.
    subject.Notify(nullptr);
    EXPECT_EQ(log, "acbacb");
}

TEST_F(TypSubjectNotify, ObserversMayDetachThemselvesOrOthersDuringNotify) {
    struct Case {
        const char* name;
        int actor, detached; // indexes into a, b, c
        const char* first;
        const char* second;
    };
    constexpr Case cases[] = {
        {"Self", 1, 1, "abc", "ac"},    {"Next", 0, 1, "ac", "ac"},      {"Last", 0, 2, "ab", "ab"},
        {"Earlier", 2, 0, "abc", "bc"}, {"LastSelf", 2, 2, "abc", "ab"},
    };
    LogObserver* const observers[] = {&a, &b, &c};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The previous case left one observer out. Detaching all three first makes the attach
        // order a, b, c again.
        for (auto* observer : observers)
            subject.Detach(observer);
        for (auto* observer : observers)
            subject.Attach(observer);
        LogObserver* detached = observers[k.detached];
        observers[k.actor]->action = [this, detached] { subject.Detach(detached); };
        EXPECT_EQ(Notify(), k.first);
        EXPECT_EQ(Notify(), k.second);
    }
}

TEST_F(TypSubjectNotify, ObserversAttachedDuringNotifyAreCalledUnlessAddedByTheLast) {
    b.action = [&] { subject.Attach(&d); };
    EXPECT_EQ(Notify(), "abcd");
    subject.Detach(&d);
    c.action = [&] { subject.Attach(&d); };
    EXPECT_EQ(Notify(), "abc");
    EXPECT_EQ(Notify(), "abcd");
}

TEST_F(TypSubjectNotify, DetachAndReattachDuringNotifyKeepsOneEntry) {
    a.action = [&] {
        subject.Detach(&a);
        subject.Attach(&a);
    };
    EXPECT_EQ(Notify(), "abca"); // the new entry is at the end of this pass
    EXPECT_EQ(Notify(), "bca");
}

TEST(TypSubject, DestructionTellsEveryObserverThatMayDetach) {
    std::string log;
    LogObserver a{"a", log}, b{"b", log}, c{"c", log};
    auto subject = std::make_unique<typ_Subject>();
    // unique_ptr::reset clears its pointer before deleting, so the actions need this raw copy to
    // reach the subject during destruction.
    typ_Subject* source = subject.get();
    for (auto* observer : {&a, &b, &c})
        subject->Attach(observer);
    // b is detached before its turn and gets no destroy event, hence a!c!.
    a.action = [&] { source->Detach(&b); };
    c.action = [&] { source->Detach(&c); };
    subject.reset();
    EXPECT_EQ(log, "a!c!");
    EXPECT_EQ(c.lastSource, source);
}

TEST(TypSubject, DestructionWithoutObserversSendsNothing) {
    std::string log;
    LogObserver a{"a", log};
    {
        typ_Subject subject;
        subject.Attach(&a);
        subject.Detach(&a);
    }
    EXPECT_EQ(log, "");
}
