#include "platform/Dialogs.h"
#include "platform/Paths.h"

#include <QApplication>

#include <canberra.h>

namespace platform {

namespace {

// The desktop's event sounds (the freedesktop sound theme, played by the sound service through
// libcanberra). The context is opened once; it does not fail when no sound service is there,
// its play calls do.
ca_context *openContext(const char *driver)
{
    ca_context *c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS)
        return nullptr;
    if (driver)
        ca_context_set_driver(c, driver);
    ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Wendrel d20", CA_PROP_APPLICATION_ID, kAppId,
                            CA_PROP_APPLICATION_ICON_NAME, kAppId, nullptr);
    if (ca_context_open(c) != CA_SUCCESS) {
        ca_context_destroy(c);
        return nullptr;
    }
    return c;
}

ca_context *desktopContext()
{
    static ca_context *context = openContext(nullptr);
    return context;
}

} // namespace

SoundOutcome PlayDesktopSound(Sound sound, const char *driver)
{
    ca_context *c = driver ? openContext(driver) : desktopContext();
    int rc = CA_ERROR_NODRIVER;
    if (c) {
        // A refused script and an accepted one: the theme's error and completion sounds.
        const bool error = sound == Sound::Error;
        rc = ca_context_play(c, 0, CA_PROP_EVENT_ID, error ? "dialog-error" : "complete", CA_PROP_EVENT_DESCRIPTION,
                             error ? "Script refused" : "Script accepted", nullptr);
        if (driver)
            ca_context_destroy(c);
    }
    if (rc == CA_SUCCESS)
        return SoundOutcome::Played;
    // The user turned event sounds off: no beep either.
    if (rc == CA_ERROR_DISABLED)
        return SoundOutcome::Silenced;
    // No sound service, no sound card, or no sound theme: the toolkit's beep.
    QApplication::beep();
    return SoundOutcome::Beeped;
}

void PlaySound(Sound sound)
{
    if (DialogResponder *r = dialogResponder()) {
        r->sound(sound);
        return;
    }
    PlayDesktopSound(sound);
}

} // namespace platform
