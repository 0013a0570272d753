#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ads {

/// What a load asks the network for; built with `AdRequest::Builder`.
class AdRequest {
public:
    /// The identifier that registers every emulator as a test device.
    static constexpr const char* kTestDeviceEmulator = "EMULATOR";

    class Builder {
    public:
        Builder& addTestDevice(std::string deviceId) {
            testDevices_.push_back(std::move(deviceId));
            return *this;
        }
        AdRequest build() const { return AdRequest(testDevices_); }

    private:
        std::vector<std::string> testDevices_;
    };

    /// In the order they were registered.
    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    explicit AdRequest(std::vector<std::string> testDevices)
        : testDevices_(std::move(testDevices)) {}

    std::vector<std::string> testDevices_;
};

}  // namespace ads
