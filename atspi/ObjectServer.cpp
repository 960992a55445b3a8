/*
 * Answers AT-SPI method calls for the application's accessible objects. Handle resolves the
 * message's object path through the accessible tree, where a null control means the application
 * root. It then picks the interface and hands the call to one per-interface method, which writes a
 * reply or an error into the Call for Handle to send. Interfaces decides which interfaces each
 * object offers, and both dispatch and the Properties methods check it first, so handlers can rely
 * on the control's type. References go out as (unique bus name, path) pairs, so Attach must supply
 * the connection and name before calls are handled.
 */
#include "atspi/ObjectServer.h"

#include "atspi/AtspiCodes.h"
#include "atspi/TextOffsets.h"
#include "dbus/SdBusLibrary.h"
#include "toolkit/TApplication.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"

#include <clocale>

namespace {

constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kApplication = "org.a11y.atspi.Application";
constexpr const char* kComponent = "org.a11y.atspi.Component";
constexpr const char* kText = "org.a11y.atspi.Text";
constexpr const char* kEditableText = "org.a11y.atspi.EditableText";
constexpr const char* kValue = "org.a11y.atspi.Value";
constexpr const char* kAction = "org.a11y.atspi.Action";
constexpr const char* kCache = "org.a11y.atspi.Cache";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* kUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* kUnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
constexpr const char* kUnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
constexpr const char* kReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";

std::string Locale() {
    const char* locale = std::setlocale(LC_MESSAGES, nullptr);
    // A missing message locale, or "C", is reported as en_US.
    return locale != nullptr && std::string(locale) != "C" ? locale : "en_US";
}

} // namespace

ObjectServer::ObjectServer(const SdBusLibrary& bus, TApplication& application,
                           const AccessibleTree& tree)
    : bus_(bus), application_(application), tree_(tree) {}

void ObjectServer::Attach(sd_bus* connection, std::string uniqueName) {
    connection_ = connection;
    unique_ = std::move(uniqueName);
}

// Stored for the root object's Parent property.
void ObjectServer::SetDesktop(std::string name, std::string path) {
    desktopName_ = std::move(name);
    desktopPath_ = std::move(path);
}

int ObjectServer::AppendReference(sd_bus_message* m, const TControl* control, bool asNull) {
    // asNull writes the tree's null path instead of looking the control up, for a reference to no
    // object.
    const std::string path = asNull ? AccessibleTree::kNullPath : tree_.PathOf(control);
    return bus_.message_append(m, "(so)", unique_.c_str(), path.c_str());
}

std::vector<std::string> ObjectServer::Interfaces(const TControl* control) const {
    // This order is the order GetInterfaces reports, with Accessible always first.
    std::vector<std::string> names = {kAccessible};
    // A null control is the application root, which offers only Accessible and Application.
    if (control == nullptr) {
        names.push_back(kApplication);
        return names;
    }
    names.push_back(kComponent);
    if (dynamic_cast<const TEdit*>(control) != nullptr) {
        names.push_back(kText);
        names.push_back(kEditableText);
    }
    // Value is offered only when AccessValue returns a value.
    if (control->AccessValue()) {
        names.push_back(kValue);
    }
    const TAccessRole role = control->AccessRole();
    // Only push buttons and links get Action, and AppendProperty reports one action for them.
    if (role == TAccessRole::PushButton || role == TAccessRole::Link) {
        names.push_back(kAction);
    }
    return names;
}

bool ObjectServer::HasInterface(const TControl* control, const std::string& interface) const {
    for (const std::string& name : Interfaces(control)) {
        if (name == interface) {
            return true;
        }
    }
    return false;
}

int ObjectServer::Handle(sd_bus_message* message) {
    // Anything that is not a method call returns 0 and is left unhandled; every method call gets a
    // reply or an error and returns 1.
    if (bus_.message_is_method_call(message, nullptr, nullptr) <= 0) {
        return 0;
    }
    const char* rawPath = bus_.message_get_path(message);
    const std::string path = rawPath != nullptr ? rawPath : "";
    TControl* control = nullptr;
    // The cache path is not in the tree and resolves to no control, so property calls there see
    // the root's interfaces.
    const bool cache = path == kCachePath;
    const bool found = cache || tree_.Resolve(path, &control);
    Call c(bus_, message, control);
    if (!found) {
        c.Fail(kUnknownObject, "no object " + path);
    } else if (c.interface == kProperties) {
        if (!Properties(c)) {
            c.Fail(kUnknownMethod, c.member);
        }
    } else if (cache) {
        // Only GetItems is served at the cache path, and a GetItems with arguments gets
        // InvalidArgs.
        if (c.interface != kCache || !c.Named("GetItems")) {
            c.Fail(kUnknownMethod, c.member);
        } else if (c.Is("GetItems", "")) {
            // Empty: clients then ask each object, which is all a tree this small needs.
            sd_bus_message* r = c.Reply();
            bus_.message_open_container(r, 'a', "((so)(so)(so)iiassusau)");
            bus_.message_close_container(r);
        } else {
            c.InvalidArgs();
        }
    } else if (!HasInterface(control, c.interface)) {
        c.Fail(kUnknownInterface, c.interface);
    } else {
        bool known = false;
        if (c.interface == kAccessible) {
            known = Accessible(c);
        } else if (c.interface == kApplication) {
            known = Application(c);
        } else if (c.interface == kComponent) {
            known = Component(c);
        } else if (c.interface == kText) {
            known = Text(c);
        } else if (c.interface == kEditableText) {
            known = EditableText(c);
        } else if (c.interface == kValue) {
            known = Value(c);
        } else if (c.interface == kAction) {
            known = Action(c);
        }
        // Each handler returns false for a member it does not know.
        if (!known) {
            c.Fail(kUnknownMethod, c.member);
        }
    }
    // Whatever the branches above built into c, reply or error, is sent here.
    c.Send(connection_);
    return 1;
}

bool ObjectServer::Accessible(Call& c) {
    const TControl* control = c.control;
    sd_bus_message* r = nullptr;
    if (c.Is("GetChildAtIndex", "i")) {
        std::int32_t index = 0;
        bus_.message_read(c.message, "i", &index);
        const std::vector<TControl*> children = tree_.Children(control);
        // An index that is negative or not below the child count answers with the null reference;
        // for example, with 3 children, index 3 gives the null path.
        const bool inside = index >= 0 && static_cast<std::size_t>(index) < children.size();
        AppendReference(c.Reply(), inside ? children[static_cast<std::size_t>(index)] : nullptr,
                        !inside);
    } else if (c.Is("GetChildren", "")) {
        r = c.Reply();
        bus_.message_open_container(r, 'a', "(so)");
        for (const TControl* child : tree_.Children(control)) {
            AppendReference(r, child);
        }
        bus_.message_close_container(r);
    } else if (c.Is("GetIndexInParent", "")) {
        bus_.message_append(c.Reply(), "i", tree_.IndexInParent(control));
    } else if (c.Is("GetRelationSet", "")) {
        r = c.Reply();
        bus_.message_open_container(r, 'a', "(ua(so))");
        // LabelledBy goes out only when the label is itself exposed, and the root has no
        // relations.
        if (control != nullptr && control->Access.LabelledBy != nullptr &&
            AccessibleTree::Exposed(*control->Access.LabelledBy)) {
            bus_.message_open_container(r, 'r', "ua(so)");
            bus_.message_append(r, "u", AtspiCodes::kLabelledBy);
            bus_.message_open_container(r, 'a', "(so)");
            AppendReference(r, control->Access.LabelledBy);
            bus_.message_close_container(r);
            bus_.message_close_container(r);
        }
        // LabelFor lists every control the tree finds labelled by this one. A relation with no
        // targets is left out, so a plain control answers with an empty array.
        if (control != nullptr) {
            const std::vector<TControl*> labelled = tree_.LabelFor(*control);
            if (!labelled.empty()) {
                bus_.message_open_container(r, 'r', "ua(so)");
                bus_.message_append(r, "u", AtspiCodes::kLabelFor);
                bus_.message_open_container(r, 'a', "(so)");
                for (const TControl* target : labelled) {
                    AppendReference(r, target);
                }
                bus_.message_close_container(r);
                bus_.message_close_container(r);
            }
        }
        bus_.message_close_container(r);
    } else if (c.Is("GetRole", "")) {
        bus_.message_append(c.Reply(), "u",
                            control == nullptr ? AtspiCodes::kRoleApplication
                                               : AtspiCodes::Role(control->AccessRole()));
    } else if (c.Is("GetRoleName", "") || c.Is("GetLocalizedRoleName", "")) {
        bus_.message_append(c.Reply(), "s",
                            control == nullptr ? "application"
                                               : AtspiCodes::RoleName(control->AccessRole()));
    } else if (c.Is("GetState", "")) {
        // The state set is two 32-bit words, and the root reports the words for a state mask of 0.
        const auto words = AtspiCodes::States(control != nullptr ? control->AccessStates() : 0);
        // The 2 is the array length that the au signature expects before its elements.
        bus_.message_append(c.Reply(), "au", 2, words[0], words[1]);
    } else if (c.Is("GetAttributes", "")) {
        r = c.Reply();
        bus_.message_open_container(r, 'a', "{ss}");
        bus_.message_append(r, "{ss}", "toolkit", "Tincturo");
        bus_.message_close_container(r);
    } else if (c.Is("GetApplication", "")) {
        // The application is always the root object on this connection.
        bus_.message_append(c.Reply(), "(so)", unique_.c_str(), AccessibleTree::kRootPath);
    } else if (c.Is("GetInterfaces", "")) {
        r = c.Reply();
        bus_.message_open_container(r, 'a', "s");
        for (const std::string& name : Interfaces(control)) {
            bus_.message_append(r, "s", name.c_str());
        }
        bus_.message_close_container(r);
    } else if (c.Named("GetChildAtIndex") || c.Named("GetChildren") ||
               c.Named("GetIndexInParent") || c.Named("GetRelationSet") || c.Named("GetRole") ||
               c.Named("GetRoleName") || c.Named("GetLocalizedRoleName") || c.Named("GetState") ||
               c.Named("GetAttributes") || c.Named("GetApplication") || c.Named("GetInterfaces")) {
        // A known member whose arguments do not match gets InvalidArgs rather than UnknownMethod.
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}

bool ObjectServer::Application(Call& c) {
    // The u argument is not read, so the same locale is returned for any requested category.
    if (c.Is("GetLocale", "u")) {
        bus_.message_append(c.Reply(), "s", Locale().c_str());
    } else if (c.Is("RegisterEventListener", "s") || c.Is("DeregisterEventListener", "s")) {
        // Both listener calls get an empty reply and change nothing.
        c.Reply(); // every event is sent; nothing to keep
    } else if (c.Is("GetApplicationBusAddress", "")) {
        bus_.message_append(c.Reply(), "s", "");
    } else if (c.Named("GetLocale") || c.Named("RegisterEventListener") ||
               c.Named("DeregisterEventListener") || c.Named("GetApplicationBusAddress")) {
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}

// Names are listed in the order GetAll reports them. Each must be one that AppendProperty answers
// for the same interface, or GetAll would leave that entry without a value. Component and
// EditableText have none.
std::vector<std::string> ObjectServer::PropertyNames(const std::string& interface) const {
    if (interface == kAccessible) {
        return {"Name",   "Description",  "Parent",  "ChildCount",
                "Locale", "AccessibleId", "HelpText"};
    }
    if (interface == kApplication) {
        return {"ToolkitName", "Version", "AtspiVersion", "Id"};
    }
    if (interface == kText) {
        return {"CharacterCount", "CaretOffset"};
    }
    if (interface == kValue) {
        return {"MinimumValue", "MaximumValue", "MinimumIncrement", "CurrentValue", "Text"};
    }
    if (interface == kAction) {
        return {"NActions"};
    }
    return {};
}

bool ObjectServer::Properties(Call& c) {
    // Get checks the named interface against the object before it looks up the property.
    if (c.Is("Get", "ss")) {
        const char* interface = nullptr;
        const char* name = nullptr;
        bus_.message_read(c.message, "ss", &interface, &name);
        if (!HasInterface(c.control, interface)) {
            c.Fail(kUnknownInterface, interface);
        } else if (!AppendProperty(c, interface, name)) {
            c.Fail(kUnknownProperty, name);
        }
    } else if (c.Is("GetAll", "s")) {
        const char* interface = nullptr;
        bus_.message_read(c.message, "s", &interface);
        sd_bus_message* r = c.Reply();
        bus_.message_open_container(r, 'a', "{sv}");
        // An interface the object lacks gives an empty dictionary, not an error.
        if (HasInterface(c.control, interface)) {
            for (const std::string& name : PropertyNames(interface)) {
                bus_.message_open_container(r, 'e', "sv");
                bus_.message_append(r, "s", name.c_str());
                AppendProperty(c, interface, name);
                bus_.message_close_container(r);
            }
        }
        bus_.message_close_container(r);
    } else if (c.Named("Set") && bus_.message_get_signature(c.message, 1) != nullptr &&
               std::string(bus_.message_get_signature(c.message, 1)) == "ssv") {
        const char* interface = nullptr;
        const char* name = nullptr;
        bus_.message_read(c.message, "ss", &interface, &name);
        const std::string property = name != nullptr ? name : "";
        if (!HasInterface(c.control, interface)) {
            c.Fail(kUnknownInterface, interface);
        } else if (std::string(interface) == kApplication && property == "Id") {
            std::int32_t id = 0;
            if (bus_.message_enter_container(c.message, 'v', "i") <= 0 ||
                bus_.message_read(c.message, "i", &id) < 0) {
                c.InvalidArgs();
            } else {
                applicationId_ = id;
                c.Reply();
            }
        } else if (std::string(interface) == kValue && property == "CurrentValue") {
            double value = 0;
            if (bus_.message_enter_container(c.message, 'v', "d") <= 0 ||
                bus_.message_read(c.message, "d", &value) < 0) {
                c.InvalidArgs();
            } else if (!c.control->SetAccessValue(value)) {
                c.Fail("org.freedesktop.DBus.Error.AccessDenied", "the control takes no input now");
            } else {
                c.Reply();
            }
        } else if (PropertyNames(interface).empty()) {
            c.Fail(kUnknownProperty, property);
        } else {
            c.Fail(kReadOnly, property);
        }
    } else if (c.Named("Get") || c.Named("GetAll") || c.Named("Set")) {
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}

bool ObjectServer::AppendProperty(Call& c, const std::string& interface, const std::string& name) {
    // Writes one variant into the reply and returns false for a name the interface does not have.
    // Callers have already checked the interface, so control is a TEdit for Text and is non-null
    // for Value.
    sd_bus_message* r = c.Reply();
    const TControl* control = c.control;
    auto text = [&](const std::string& value) {
        return bus_.message_append(r, "v", "s", value.c_str()) >= 0;
    };
    auto integer = [&](std::int32_t value) { return bus_.message_append(r, "v", "i", value) >= 0; };
    auto number = [&](double value) { return bus_.message_append(r, "v", "d", value) >= 0; };
    if (interface == kAccessible) {
        if (name == "Name") {
            // The root's name is the application title.
            return text(control == nullptr ? application_.Title : control->AccessName());
        }
        if (name == "Description") {
            return text(control == nullptr ? std::string() : control->AccessDescription());
        }
        if (name == "HelpText") {
            return text({});
        }
        if (name == "Locale") {
            return text(Locale());
        }
        if (name == "AccessibleId") {
            return text(tree_.IdOf(control));
        }
        if (name == "ChildCount") {
            return integer(static_cast<std::int32_t>(tree_.Children(control).size()));
        }
        // The root's parent is the desktop reference set by SetDesktop; a control's parent comes
        // from the tree.
        if (name == "Parent") {
            bus_.message_open_container(r, 'v', "(so)");
            if (control == nullptr) {
                bus_.message_append(r, "(so)", desktopName_.c_str(), desktopPath_.c_str());
            } else {
                AppendReference(r, tree_.Parent(*control));
            }
            bus_.message_close_container(r);
            return true;
        }
        return false;
    }
    if (interface == kApplication) {
        if (name == "ToolkitName") {
            return text("Tincturo");
        }
        if (name == "Version") {
            return text("2.0");
        }
        if (name == "AtspiVersion") {
            return text("2.1");
        }
        if (name == "Id") {
            return integer(applicationId_);
        }
        return false;
    }
    if (interface == kText) {
        const auto* edit = dynamic_cast<const TEdit*>(control);
        if (name == "CharacterCount") {
            return integer(TextOffsets::CharacterCount(edit->Text()));
        }
        if (name == "CaretOffset") {
            // The caret position is converted to a character offset, the same unit as the offsets
            // in text events.
            return integer(TextOffsets::CharactersIn(edit->Text(), edit->CaretPosition()));
        }
        return false;
    }
    if (interface == kValue) {
        // If the control reports no value, the default-constructed TAccessValue's fields are
        // returned.
        const TAccessValue value = control->AccessValue().value_or(TAccessValue{});
        if (name == "MinimumValue") {
            return number(value.Minimum);
        }
        if (name == "MaximumValue") {
            return number(value.Maximum);
        }
        if (name == "MinimumIncrement") {
            return number(value.Step);
        }
        if (name == "CurrentValue") {
            return number(value.Current);
        }
        if (name == "Text") {
            return text({});
        }
        return false;
    }
    // Every object with Action reports exactly one action.
    if (interface == kAction && name == "NActions") {
        return integer(1);
    }
    return false;
}
