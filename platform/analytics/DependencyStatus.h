#pragma once

namespace analytics {

/// What the dependency check found; only Available means analytics can run fully.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

}  // namespace analytics
