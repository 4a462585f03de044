// A dialog as the repository's media prompt while it is active.
#pragma once

#include <memory>

#include "repository/rep/repository.h"

// Installs a forwarder to the dialog as the repository's prompt and gives the repository its
// previous prompt back when taken out; the dialog must take it out before it goes.
class cui_MediaPromptSlot {
public:
    // Does nothing when already in that state or without a repository.
    void Install(rep_IResolvePath& dialog, bool on);

private:
    std::unique_ptr<rep_IResolvePath> m_previous; // the repository's prompt while installed
    bool m_installed = false;
};
