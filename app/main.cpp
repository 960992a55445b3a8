#include "about/TForm2.h"
#include "app/CommandLine.h"
#include "desktop/ScreenPixel.h"
#include "desktop/ShowRequest.h"
#include "desktop/WebOpener.h"
#include "main/ScreenPixelReader.h"
#include "main/TForm1.h"
#include "resources/WindowIcons.h"
#include "toolkit/TApplication.h"
#include "toolkit/fltk/FltkBackend.h"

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

} // namespace

int main(int argc, char** argv) {
    const CommandLine command = ParseCommandLine(argc, argv);
    if (command.action != CommandAction::Run)
        return PrintRequestedText(command.action, stdout);
    FltkBackend backend;
    if (const std::optional<std::string> failure = backend.Open()) {
        std::fprintf(stderr, "%s\n", failure->c_str());
        return 1;
    }
    backend.SetProgramIcons(WindowIcons());
    SetScreenPixelReader([display = backend.Display()] { return ReadPixelUnderPointer(display); });
    TForm2::OpenAddress = OpenWebAddress;

    TApplication application(backend);
    application.Title = "Tincturo";
    application.CreateForm(Form1);
    application.CreateForm(Form2);
    application.Run(StartState(command.show));
    return 0;
}
