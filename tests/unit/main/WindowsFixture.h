#pragma once

#include "about/TForm2.h"
#include "main/TForm1.h"
#include "services/DesktopServices.h"
#include "toolkit/TApplication.h"
#include "toolkit/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Both windows on the headless backend, with a fake desktop: a screen whose pixel the tests set,
// a web opener that notes each address, and the outside picker a test gives (none by default).
class WindowsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallDesktopServices({
            .ReadPixelUnderPointer = [this] { return screenPixel; },
            .OpenWebAddress = [this](const std::string& address) { opened.push_back(address); },
            .OutsidePicker = outsidePicker,
        });
        application.Title = "Tincturo";
        application.CreateForm(Form1);
        application.CreateForm(Form2);
        application.Run(TWindowState::wsNormal);
    }
    void TearDown() override { InstallDesktopServices({}); }

    // The five code texts: html, r, g, b, delphi.
    static std::array<std::string, 5> Codes() {
        return {Form1->html->Text(), Form1->r->Text(), Form1->g->Text(), Form1->b->Text(),
                Form1->delphi->Text()};
    }
    static TPoint CentreOf(const TControl* control) {
        const TRect r = control->BoundsInForm();
        return {r.Left + r.Width / 2, r.Top + r.Height / 2};
    }
    // The main window maximised, so its decorated panel is in reach.
    void Maximise() { Form1->ClientResized(1024, 740); }

    void LeftClick(TForm* form, TPoint at, TShiftState extra = 0) {
        form->MousePress(TMouseButton::mbLeft, ssLeft | extra, at);
        form->MouseRelease(TMouseButton::mbLeft, 0, at);
    }

    HeadlessBackend backend;
    TApplication application{backend};
    TColor screenPixel = clBlack;
    // Set before SetUp to give the windows an outside picker.
    OutsideColorPicker* outsidePicker = nullptr;
    std::vector<std::string> opened;
};
