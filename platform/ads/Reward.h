#pragma once

#include <string>

namespace ads {

/// The arguments of an earned-reward notification.
struct Reward {
    std::string type = "reward";
    double amount = 1.0;
};

}  // namespace ads
