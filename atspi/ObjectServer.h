#pragma once

#include "atspi/AccessibleTree.h"
#include "atspi/ServerCall.h"
#include "toolkit/Types.h"

#include <cstdint>
#include <string>
#include <vector>

class Backend;
class TApplication;
class TControl;

// Answers every method call a client makes on our objects (the tree's paths and the empty cache)
// for the interfaces each object has: Accessible and Application on the root; Accessible and
// Component on every window and control; Text and EditableText on fields; Value on sliders;
// Action on buttons and links. Properties through org.freedesktop.DBus.Properties.
//
// Every caller is a stranger: a call must carry exactly the signature its method takes, or it
// gets a D-Bus error; and what it may change is what the mouse could: a control that does not
// show, or sits behind a modal window, refuses.
class ObjectServer {
  public:
    ObjectServer(const SdBusLibrary& bus, TApplication& application, const AccessibleTree& tree);

    // The connection and our unique name on it, once known; and the desktop the registry gave
    // us as the root's parent.
    void Attach(sd_bus* connection, std::string uniqueName);
    void SetDesktop(std::string name, std::string path);
    const std::string& UniqueName() const { return unique_; }

    // The fallback handler: 1 when it answered the call (with a reply or an error).
    int Handle(sd_bus_message* call);

    static constexpr const char* kCachePath = "/org/a11y/atspi/cache";
    // What an edit through EditableText may insert at once: as a paste.
    static constexpr std::size_t kMaxInsertBytes = 32767;

  private:
    using Call = ServerCall;

    bool Accessible(Call& c);
    bool Application(Call& c);
    bool Properties(Call& c);
    bool Component(Call& c);
    bool Text(Call& c);
    bool EditableText(Call& c);
    bool Value(Call& c);
    bool Action(Call& c);

    // Appends one property's value as a variant; false when the interface has no such property.
    bool AppendProperty(Call& c, const std::string& interface, const std::string& name);
    bool HasInterface(const TControl* control, const std::string& interface) const;
    std::vector<std::string> Interfaces(const TControl* control) const;
    std::vector<std::string> PropertyNames(const std::string& interface) const;
    int AppendReference(sd_bus_message* m, const TControl* control, bool asNull = false);
    // The screen position of a control's client-area origin, or its window's.
    TRect Extents(const TControl* control, std::uint32_t coordinates) const;

    const SdBusLibrary& bus_;
    TApplication& application_;
    const AccessibleTree& tree_;
    sd_bus* connection_ = nullptr;
    std::string unique_;
    std::string desktopName_;
    std::string desktopPath_ = AccessibleTree::kNullPath;
    std::int32_t applicationId_ = 0;
};
