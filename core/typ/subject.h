// The observer pattern through which models, profiles and views announce their changes.
#pragma once

#include <cstddef>
#include <vector>

class typ_Subject;

// Root of every event. An event's class is its meaning; the sender builds it (as a rule on its
// stack) for one notification, and observers never keep it.
class typ_AbstractEvent {
public:
    virtual ~typ_AbstractEvent() = default;
};

// Receives the events of the subjects it is attached to. It detaches itself before it dies.
class typ_Observer {
public:
    virtual ~typ_Observer() = default;
    // Tells events apart by their run-time class and ignores the others; event may be null.
    virtual void Update(typ_Subject* source, typ_AbstractEvent* event) = 0;
};

// Keeps its observers, not owning them, in attach order. Observers may attach and detach (also
// one another) while they are being notified: a detached observer is not called again, and one
// attached during a notification is called in the same pass unless it was attached while the
// last observer was being called. Used on the user-interface thread only.
class typ_Subject {
public:
    // Sent to every observer still attached while the subject is destroyed.
    class DestroyEvent : public typ_AbstractEvent {};

    typ_Subject() = default;
    typ_Subject(const typ_Subject&) = delete;
    typ_Subject& operator=(const typ_Subject&) = delete;
    virtual ~typ_Subject();

    // Appends observer unless it is attached already.
    void Attach(typ_Observer* observer);
    // Removes observer when it is attached.
    void Detach(typ_Observer* observer);
    bool IsAttached(const typ_Observer* observer) const;

    // Calls Update(this, event) on every attached observer in attach order.
    void Notify(typ_AbstractEvent* event);

private:
    struct Entry {
        typ_Observer* observer; // not owned; detaches itself before it dies
        bool removed;           // detached during a walk; erased when the walk ends
    };

    template <class Deliver>
    void Walk(Deliver deliver);
    std::size_t NextLive(std::size_t from) const;

    std::vector<Entry> m_observers;
    int m_walks = 0; // notifications in progress (an observer may notify again)
};
