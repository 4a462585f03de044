/*
 * Lets a dialog answer the repository's media prompts for a while, by swapping in a forwarder that
 * passes both calls on unchanged and swapping the displaced handler back afterwards.
 */
#include "browsers/cui/mediaprompt.h"

namespace {

// What the repository holds while the dialog is its prompt: the repository owns it, the dialog
// answers.
class PromptForwarder : public rep_IResolvePath {
public:
    explicit PromptForwarder(rep_IResolvePath& dialog) : m_dialog(dialog) {}
    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override {
        return m_dialog.ResolveMedia(volume, volumeName, relative, location);
    }
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override {
        return m_dialog.ResolveMediaOrDisable(volume, volumeName, relative, location);
    }

private:
    // Not owned: the dialog must outlive the forwarder.
    rep_IResolvePath& m_dialog;
};

} // namespace

void cui_MediaPromptSlot::Install(rep_IResolvePath& dialog, bool on) {
    rep_Repository* repository = rep_Repository::Get();
    // Without the state test, a second install would store the forwarder itself as the previous
    // prompt and lose the real one.
    if (!repository || on == m_installed)
        return;
    if (on)
        m_previous = repository->SetResolvePathHandler(std::make_unique<PromptForwarder>(dialog));
    else
        (void)repository->SetResolvePathHandler(std::move(m_previous));
    m_installed = on;
}
