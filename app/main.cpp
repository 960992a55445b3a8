#include "about/TForm2.h"
#include "app/CloseSignals.h"
#include "app/CommandLine.h"
#include "app/PickMode.h"
#include "app/PortalPicker.h"
#include "app/ShowRequest.h"
#include "atspi/AtspiBridge.h"
#include "desktop/screen/ScreenPixel.h"
#include "desktop/selection/ClipboardKeeping.h"
#include "desktop/shell/WebOpener.h"
#include "main/TForm1.h"
#include "portal/PortalColorPick.h"
#include "resources/WindowIcons.h"
#include "services/DesktopServices.h"
#include "toolkit/TApplication.h"
#include "xbackend/XBackend.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

TWindowState StartState(ShowRequest request) {
    switch (request) {
    case ShowRequest::Maximized:
        return TWindowState::wsMaximized;
    case ShowRequest::Minimized:
        return TWindowState::wsMinimized;
    case ShowRequest::Normal:
        break;
    }
    return TWindowState::wsNormal;
}

unsigned long MainWindowId() {
    return Form1 != nullptr && Form1->Native() != nullptr ? Form1->Native()->PlatformId() : 0;
}

// The pick under XWayland: the desktop's own picker through its portal. The pick has no window
// of its own, so the request names no parent (an empty handle).
PickResult PickThroughDesktopPortal() {
    PickResult result = PickColorThroughPortal(std::string());
    if (!result.message.empty()) {
        result.message += "; nothing picked";
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = ParseCommandLine(argc, argv);
    // As X programs take it: the display named here is the one every part of the program, and
    // the web browser it starts, opens.
    if (!command.display.empty()) {
        setenv("DISPLAY", command.display.c_str(), 1);
    }
    switch (command.action) {
    case CommandAction::ShowHelp:
    case CommandAction::ShowVersion:
        return PrintRequestedText(command.action, stdout);
    case CommandAction::Refuse:
        std::fputs(RefusalText(command.error).c_str(), stderr);
        return kRefusedExitStatus;
    case CommandAction::Pick:
        // Before the toolkit opens anything: the pick shows no window and must start fast.
        return RunPickMode(command.format, command.copy, PickThroughDesktopPortal);
    case CommandAction::Run:
        break;
    }
    XBackend backend;
    if (const std::optional<std::string> failure = backend.Open()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 1;
    }
    backend.SetProgramIcons(WindowIcons());
    // Under XWayland the root cannot be read: the swatch picks through the desktop portal, and
    // the strip, which lies in our own window, is read from that window.
    PortalPicker portalPicker(backend, backend.Display(), [] { return MainWindowId(); });
    InstallDesktopServices({
        .ReadPixelUnderPointer =
            [display = backend.Display(), &portalPicker] {
                return portalPicker.Needed()
                           ? ReadOwnWindowPixelUnderPointer(display, MainWindowId())
                           : ReadPixelUnderPointer(display);
            },
        .OpenWebAddress = OpenWebAddress,
        .OutsidePicker = &portalPicker,
    });

    TApplication application(backend);
    application.Title = "Tincturo";
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    // Screen readers: nothing at all happens here unless one may be listening.
    AtspiBridge screenReaders(application);
    application.OnMainWindowActivated = [&screenReaders] { screenReaders.MainWindowActivated(); };
    CloseSignals closeSignals(
        [&backend](int fd, std::function<void()> ready) {
            backend.WatchDescriptor(fd, false, std::move(ready));
        },
        [&application] { application.Terminate(); });
    application.Run(StartState(command.show));
    application.OnMainWindowActivated = nullptr;
    // X drops a selection with its owner: a code copied from a field must outlive the program.
    if (const std::optional<std::string> copied = backend.OwnedClipboardText()) {
        if (const std::optional<std::string> lost =
                KeepClipboardAfterExit(backend.Display(), *copied)) {
            std::fprintf(stderr, "tincturo: the copied code is not kept: %s\n", lost->c_str());
        }
    }
    // The picker ends with this scope; nothing may reach it after.
    InstallDesktopServices({});
    closeSignals.EndAsReceived();
    return 0;
}
