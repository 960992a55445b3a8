#pragma once

#include "toolkit/TForm.h"
#include "toolkit/TGroupBox.h"
#include "toolkit/TImage.h"
#include "toolkit/TLabel.h"
#include "toolkit/TPanel.h"
#include "toolkit/TScrollBar.h"
#include "toolkit/TShape.h"
#include "toolkit/TTimer.h"

#include <stdexcept>
#include <string>

// Window definitions as data: each control is named by the form's field that will hold it, so a
// definition that names a missing control or a handler of the wrong kind does not compile; a
// control defined twice or a parent defined late fails at construction with its name.
template <class TOwner> class FormDefinition {
  public:
    using NotifyHandler = void (TOwner::*)(TObject*);
    using MouseHandler = void (TOwner::*)(TObject*, TMouseButton, TShiftState, int, int);
    using MoveHandler = void (TOwner::*)(TObject*, TShiftState, int, int);

    template <class T> class Control {
      public:
        Control(TOwner& form, T* control) : form_(form), control_(control) {}

        Control& Bounds(int left, int top, int width, int height) {
            control_->SetBounds(left, top, width, height);
            return *this;
        }
        Control& TabOrder(int order) {
            control_->TabOrder = order;
            return *this;
        }
        Control& Caption(const std::string& text) {
            if constexpr (requires { control_->SetCaption(text); }) {
                control_->SetCaption(text);
            } else if constexpr (requires { control_->SetText(text); }) {
                control_->SetText(text);
            } else {
                control_->Caption = text;
            }
            return *this;
        }
        Control& Color(TColor color) {
            control_->Color = color;
            control_->ParentColor = false;
            return *this;
        }
        Control& Font(const TFont& font) {
            control_->Font = font;
            control_->ParentFont = false;
            return *this;
        }
        Control& Bevels(TBevelCut outer, TBevelCut inner) {
            control_->SetBevelOuter(outer);
            control_->SetBevelInner(inner);
            return *this;
        }
        Control& Cursor(TCursor cursor) {
            control_->Cursor = cursor;
            return *this;
        }
        Control& Hint(const std::string& hint) {
            control_->Hint = hint;
            control_->ShowHint = true;
            return *this;
        }
        Control& OnClick(NotifyHandler handler) {
            control_->OnClick = Bind(handler);
            return *this;
        }
        Control& OnChange(NotifyHandler handler) {
            control_->OnChange = Bind(handler);
            return *this;
        }
        Control& OnMouseDown(MouseHandler handler) {
            control_->OnMouseDown = Bind(handler);
            return *this;
        }
        Control& OnMouseUp(MouseHandler handler) {
            control_->OnMouseUp = Bind(handler);
            return *this;
        }
        Control& OnMouseMove(MoveHandler handler) {
            control_->OnMouseMove = Bind(handler);
            return *this;
        }
        // What it means to a screen reader: its role and name when its class and caption do not
        // say (TAccessRole::None hides it, its children taking its place).
        Control& Meaning(TAccessRole role, const std::string& name = {},
                         const std::string& description = {}) {
            control_->Access.Role = role;
            control_->Access.Name = name;
            control_->Access.Description = description;
            return *this;
        }
        Control& Named(const std::string& name) {
            control_->Access.Name = name;
            return *this;
        }
        // The label that names it.
        Control& LabelledBy(const TControl* label) {
            control_->Access.LabelledBy = label;
            return *this;
        }
        // Direct access for settings particular to one class (AutoSize, Stretch, Max, ...).
        T* operator->() const { return control_; }

      private:
        template <class... A> auto Bind(void (TOwner::*handler)(TObject*, A...)) {
            TOwner* form = &form_;
            return
                [form, handler](TObject* sender, A... args) { (form->*handler)(sender, args...); };
        }

        TOwner& form_;
        T* control_;
    };

    explicit FormDefinition(TOwner& form) : form_(form) {}

    // Creates the control held by `field`, with the form as its parent.
    template <class T> Control<T> Add(T* TOwner::*field, const char* name) {
        return Create(field, name, nullptr);
    }
    // Creates the control held by `field` inside the control held by `parentField`.
    template <class T, class P>
    Control<T> Add(T* TOwner::*field, const char* name, P* TOwner::*parentField) {
        P* parent = form_.*parentField;
        if (parent == nullptr) {
            throw std::logic_error(std::string("window definition: the parent of ") + name +
                                   " must be defined before it");
        }
        return Create(field, name, parent);
    }

    TTimer* AddTimer(TTimer* TOwner::*field, int interval, NotifyHandler onTimer) {
        TTimer* timer = form_.CreateTimer();
        form_.*field = timer;
        timer->Interval = interval;
        TOwner* form = &form_;
        timer->OnTimer = [form, onTimer](TObject* sender) { (form->*onTimer)(sender); };
        return timer;
    }

  private:
    template <class T> Control<T> Create(T* TOwner::*field, const char* name, TWinControl* parent) {
        if (form_.*field != nullptr) {
            throw std::logic_error(std::string("window definition: ") + name + " is defined twice");
        }
        T* control = form_.template Create<T>(name, parent);
        form_.*field = control;
        return Control<T>(form_, control);
    }

    TOwner& form_;
};
