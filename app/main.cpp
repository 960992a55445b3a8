#include "about/TForm2.h"
#include "app/CommandLine.h"
#include "app/PickCommandLine.h"
#include "app/PickMode.h"
#include "app/PortalPicker.h"
#include "desktop/ScreenPixel.h"
#include "desktop/ShowRequest.h"
#include "desktop/WebOpener.h"
#include "fltk/FltkBackend.h"
#include "main/ScreenPixelReader.h"
#include "main/TForm1.h"
#include "resources/WindowIcons.h"
#include "toolkit/TApplication.h"

#include <cstdio>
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

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = ParseCommandLine(argc, argv);
    if (command.action != CommandAction::Run)
        return PrintRequestedText(command.action, stdout);
    // Before the toolkit opens anything: the pick shows no window and must start fast.
    const PickCommandLine pick = ParsePickCommandLine(argc, argv);
    if (!pick.error.empty()) {
        std::fprintf(stderr, "tincturo: %s\n", pick.error.c_str());
        return kPickExitFailed;
    }
    if (pick.requested)
        return RunPickMode(pick.format);
    FltkBackend backend;
    if (const std::optional<std::string> failure = backend.Open()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 1;
    }
    backend.SetProgramIcons(WindowIcons());
    // Under XWayland the root cannot be read: the swatch picks through the desktop portal, and
    // the strip, which lies in our own window, is read from that window.
    PortalPicker portalPicker(backend, backend.Display(), [] { return MainWindowId(); });
    SetOutsideColorPicker(&portalPicker);
    SetScreenPixelReader([display = backend.Display(), &portalPicker] {
        return portalPicker.Needed() ? ReadOwnWindowPixelUnderPointer(display, MainWindowId())
                                     : ReadPixelUnderPointer(display);
    });
    TForm2::OpenAddress = OpenWebAddress;

    TApplication application(backend);
    application.Title = "Tincturo";
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.Run(StartState(command.show));
    SetOutsideColorPicker(nullptr);
    return 0;
}
