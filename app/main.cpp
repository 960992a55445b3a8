#include "about/TForm2.h"
#include "app/PickCommandLine.h"
#include "app/PickMode.h"
#include "desktop/ScreenPixel.h"
#include "desktop/ShowRequest.h"
#include "desktop/WebOpener.h"
#include "main/ScreenPixelReader.h"
#include "main/TForm1.h"
#include "resources/ProgramIcon.h"
#include "toolkit/TApplication.h"
#include "toolkit/fltk/FltkBackend.h"

#include <cstdio>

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

} // namespace

int main(int argc, char** argv) {
    // Before the toolkit opens anything: the pick shows no window and must start fast.
    const PickCommandLine pick = ParsePickCommandLine(argc, argv);
    if (!pick.error.empty()) {
        std::fprintf(stderr, "tincturo: %s\n", pick.error.c_str());
        return kPickExitFailed;
    }
    if (pick.requested) {
        return RunPickMode(pick.format);
    }
    FltkBackend backend;
    if (!backend.Open()) {
        std::fprintf(stderr, "tincturo: cannot open the X display; is DISPLAY set?\n");
        return 1;
    }
    backend.SetProgramIcon(ProgramIcon());
    SetScreenPixelReader([display = backend.Display()] { return ReadPixelUnderPointer(display); });
    TForm2::OpenAddress = OpenWebAddress;

    TApplication application(backend);
    application.Title = "Tincturo";
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.Run(StartState(ParseShowRequest(argc, argv)));
    return 0;
}
