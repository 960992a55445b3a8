/*
 * Builds at run time the libwayland interface tables for one of the two data-control names. Both
 * share the same four interfaces and messages and differ only in their name prefix and version.
 * Each message's types list points into the same object, and every wl_interface points at its
 * message arrays and name strings. The object must therefore stay where it was made, so it is
 * handed out behind a unique_ptr and cannot be copied.
 */
#include "wayland/DataControlProtocol.h"

std::unique_ptr<DataControlProtocol> DataControlProtocol::ForFamily(const std::string& family,
                                                                    const wl_interface* seat) {
    const bool standard = family == "ext_data_control";
    // Any other family gives nullptr.
    if (!standard && family != "zwlr_data_control") {
        return nullptr;
    }
    auto p = std::make_unique<DataControlProtocol>();
    const char* prefix = standard ? "ext_data_control_" : "zwlr_data_control_";
    const char* parts[4] = {"manager_v1", "device_v1", "source_v1", "offer_v1"};
    for (int i = 0; i < 4; ++i) {
        p->names_[i] = std::string(prefix) + parts[i];
    }
    // A message has one types entry per argument in its signature: the interface of a new or
    // passed object, null for strings and descriptors. So get_data_device's "no" takes a device
    // and then the seat.
    p->sourceType_[0] = &p->source;
    p->deviceAndSeat_[0] = &p->device;
    p->deviceAndSeat_[1] = seat;
    p->offerType_[0] = &p->offer;
    // The primary selection came with the older name's second version, and with the first of
    // the standard one.
    const char* primary = standard ? "?o" : "2?o";

    // Signatures use libwayland's letters: n a new object, o an object, ? nullable, s a string, h
    // a descriptor, and a leading digit the version the message came with. A message's place in
    // its array is its opcode, as the header's enums assume.
    p->managerRequests_ = {{{"create_data_source", "n", p->sourceType_},
                            {"get_data_device", "no", p->deviceAndSeat_},
                            {"destroy", "", p->none_}}};
    p->deviceRequests_ = {{{"set_selection", "?o", p->sourceType_},
                           {"destroy", "", p->none_},
                           {"set_primary_selection", primary, p->sourceType_}}};
    p->deviceEvents_ = {{{"data_offer", "n", p->offerType_},
                         {"selection", "?o", p->offerType_},
                         {"finished", "", p->none_},
                         {"primary_selection", primary, p->offerType_}}};
    p->sourceRequests_ = {{{"offer", "s", p->none_}, {"destroy", "", p->none_}}};
    p->sourceEvents_ = {{{"send", "sh", p->none_}, {"cancelled", "", p->none_}}};
    p->offerRequests_ = {{{"receive", "sh", p->none_}, {"destroy", "", p->none_}}};
    p->offerEvents_ = {{{"offer", "s", p->none_}}};

    // The request and event counts match the arrays above; the manager has no events.
    const int version = standard ? 1 : 2;
    p->manager = {p->names_[0].c_str(), version, 3, p->managerRequests_.data(), 0, nullptr};
    p->device = {p->names_[1].c_str(),      version, 3,
                 p->deviceRequests_.data(), 4,       p->deviceEvents_.data()};
    p->source = {p->names_[2].c_str(),      version, 2,
                 p->sourceRequests_.data(), 2,       p->sourceEvents_.data()};
    p->offer = {p->names_[3].c_str(),     version, 2,
                p->offerRequests_.data(), 1,       p->offerEvents_.data()};
    return p;
}
