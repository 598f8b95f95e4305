#pragma once

namespace Morvane {

// The platform a native build targets; it selects the toolchain profile.
enum class RuntimePlatform { Windows = 0, MacOs = 1, Linux = 2 };

// The platform this process runs on.
constexpr RuntimePlatform hostRuntimePlatform() {
#if defined(Q_OS_WIN) || defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__APPLE__)
    return RuntimePlatform::MacOs;
#else
    return RuntimePlatform::Linux;
#endif
}

} // namespace Morvane
