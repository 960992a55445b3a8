#pragma once

#include "toolkit/TForm.h"
#include "toolkit/TImage.h"
#include "toolkit/TLabel.h"
#include "toolkit/TPanel.h"
#include "toolkit/TShape.h"

#include <functional>
#include <string>

// The About window: product facts, the web link, its own title strip and an "Okay" button.
class TForm2 : public TForm {
  public:
    explicit TForm2(TApplication& application) : TForm(application, "Form2") {}

    TShape* Shape1 = nullptr;
    TPanel* main = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TPanel* Panel4 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label8 = nullptr;
    TPanel* Panel1 = nullptr;
    TPanel* exit = nullptr;
    TPanel* Panel2 = nullptr;
    TPanel* Panel3 = nullptr;
    TPanel* Panel6 = nullptr;
    TPanel* Panel7 = nullptr;

    void exitMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void exitMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void exitClick(TObject* Sender);
    void Label8Click(TObject* Sender);
    void Image1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Panel7Click(TObject* Sender);

  protected:
    void LoadDefinition() override;
};

// The About window; set before its definition loads, valid until the program ends.
extern TForm2* Form2;
