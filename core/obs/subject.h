// The observer pair of the typed resource files' registry. Unlike typ_Subject, a subject keeps
// duplicates and notifies the most recently attached observer first.
#pragma once

#include <list>

class obs_Subject;

class obs_Observer {
public:
    obs_Observer() = default;
    obs_Observer(const obs_Observer&) = delete;
    obs_Observer& operator=(const obs_Observer&) = delete;
    virtual ~obs_Observer() = default;

    virtual void Update(obs_Subject& subject) = 0;
};

// Holds observers it does not own; an observer detaches itself before it dies.
class obs_Subject {
public:
    obs_Subject() = default;
    obs_Subject(const obs_Subject&) = delete;
    obs_Subject& operator=(const obs_Subject&) = delete;
    virtual ~obs_Subject() = default;

    // Puts the observer at the front, also when it is attached already.
    virtual void Attach(obs_Observer& observer);
    // Removes every entry of the observer.
    virtual void Detach(obs_Observer& observer);
    // Front to back, so the most recently attached first. An observer may detach itself or
    // another during the walk; a detached entry is not called.
    virtual void Notify();

private:
    std::list<obs_Observer*> m_observers; // null marks an entry detached during Notify
    int m_notifying = 0;                  // depth of Notify calls in progress
};
