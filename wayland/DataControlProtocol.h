#pragma once

#include <wayland-client-core.h>

#include <array>
#include <memory>
#include <string>

// The compositor's data-control protocol, by which a client that has no window sets the seat's
// clipboard: a manager hands out a data source (the offered text) and a device per seat (which
// sets the selection). Compositors speak it under one of two names with the same messages, the
// standard one and the older wlroots one; Debian ships no description of either to generate
// these tables from, so they are written out here.
struct DataControlProtocol {
    // "ext_data_control" or "zwlr_data_control".
    static std::unique_ptr<DataControlProtocol> ForFamily(const std::string& family,
                                                          const wl_interface* seat);
    DataControlProtocol() = default;
    DataControlProtocol(const DataControlProtocol&) = delete;
    DataControlProtocol& operator=(const DataControlProtocol&) = delete;

    wl_interface manager{};
    wl_interface device{};
    wl_interface source{};
    wl_interface offer{};

    // Requests, in the order of their opcodes.
    enum ManagerRequest : uint32_t { kCreateDataSource = 0, kGetDataDevice = 1 };
    enum DeviceRequest : uint32_t { kSetSelection = 0 };
    enum SourceRequest : uint32_t { kOffer = 0 };

    // The events of a source, in the order the compositor numbers them.
    struct SourceListener {
        void (*send)(void* data, wl_proxy* source, const char* mimeType, int32_t fd);
        void (*cancelled)(void* data, wl_proxy* source);
    };

  private:
    std::string names_[4];
    const wl_interface* none_[2] = {nullptr, nullptr};
    const wl_interface* sourceType_[1] = {nullptr};
    const wl_interface* deviceAndSeat_[2] = {nullptr, nullptr};
    const wl_interface* offerType_[1] = {nullptr};
    std::array<wl_message, 3> managerRequests_{};
    std::array<wl_message, 3> deviceRequests_{};
    std::array<wl_message, 4> deviceEvents_{};
    std::array<wl_message, 2> sourceRequests_{};
    std::array<wl_message, 2> sourceEvents_{};
    std::array<wl_message, 2> offerRequests_{};
    std::array<wl_message, 1> offerEvents_{};
};
