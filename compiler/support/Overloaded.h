#pragma once

namespace Morvane {

// A visitor for std::visit made of one handler per alternative.
template <typename... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

} // namespace Morvane
