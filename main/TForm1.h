#pragma once

#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TImage.h"
#include "toolkit/TLabel.h"
#include "toolkit/TPanel.h"
#include "toolkit/TScrollBar.h"
#include "toolkit/TShape.h"
#include "toolkit/TTimer.h"

#include <string>

struct PickResult;

// The main window: the current colour in colorbox2, the sliders, the five code fields, the
// spectrum strip and the sampling swatch, plus the decorated panel that shows when maximised.
class TForm1 : public TForm {
  public:
    explicit TForm1(TApplication& application) : TForm(application, "Form1") {}

    TTimer* Timer1 = nullptr;
    TShape* Shape1 = nullptr;
    TPanel* main = nullptr;
    TPanel* Panel4 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TPanel* Panel5 = nullptr;
    TPanel* about = nullptr;
    TPanel* status = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* exit = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TScrollBar* redscroll = nullptr;
    TScrollBar* greenscroll = nullptr;
    TScrollBar* bluescroll = nullptr;
    TShape* colorbox2 = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TEdit* html = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* delphi = nullptr;
    TLabel* Label9 = nullptr;
    TEdit* r = nullptr;
    TEdit* g = nullptr;
    TEdit* b = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TImage* Image2 = nullptr;
    TShape* colorbox = nullptr;
    TLabel* Label1 = nullptr;

    // Screen colour sampling.
    void Timer1Timer(TObject* Sender);
    void ColorBoxMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ColorBoxMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Status texts and chrome.
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Label8Click(TObject* Sender);
    void htmlMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void delphiMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void rMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void gMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void bMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void exitClick(TObject* Sender);
    void aboutMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void aboutMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void exitMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void exitMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Label6MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void aboutMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void exitMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ColorBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void mainMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void aboutClick(TObject* Sender);
    // The sliders.
    void redscrollChange(TObject* Sender);
    void greenscrollChange(TObject* Sender);
    void bluescrollChange(TObject* Sender);
    // The spectrum strip.
    void Image2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Image2Click(TObject* Sender);

    // Writes the five code fields and moves the sliders to `color`, in the cascade's order:
    // html, r, g, b, the three sliders, delphi.
    void ShowCodes(TColor color);

  protected:
    void LoadDefinition() override;

  private:
    void MixFromSliders();
    // The end of every swatch pick: the codes, the current colour, the swatch black, no sampling.
    void FinishSwatchPick(TColor picked);
    // The end of a pick by the outside picker: a colour picks as a swatch release does.
    void OutsidePickDone(const PickResult& result);
};

// The main window; set before its definition loads, valid until the program ends.
extern TForm1* Form1;

// The error box's text for an outside pick that ended without a colour: its message as a
// sentence, capitalised and with its full stop.
std::string OutsidePickText(const std::string& message);

// Writes the five code fields and the slider positions from the current colour of Form1.
void ShowColorCodes();
