#include "SourceLineLoader.h"

namespace Morvane {

struct SourceLineReader::State {};
struct SourceLineSequence::Root {};

SourceLineReader::SourceLineReader(std::unique_ptr<State> state)
    : m_state(std::move(state)) {}
SourceLineReader::SourceLineReader(SourceLineReader &&) noexcept = default;
SourceLineReader &SourceLineReader::operator=(SourceLineReader &&) noexcept = default;
SourceLineReader::~SourceLineReader() = default;

std::optional<SourceLine> SourceLineReader::next() {
    return std::nullopt;
}

SourceLineSequence::SourceLineSequence(std::shared_ptr<const Root> root)
    : m_root(std::move(root)) {}

SourceLineReader SourceLineSequence::reader() const {
    return SourceLineReader(std::make_unique<SourceLineReader::State>());
}

std::vector<SourceLine> SourceLineSequence::readAll() const {
    std::vector<SourceLine> lines;
    SourceLineReader lineReader = reader();
    while (std::optional<SourceLine> line = lineReader.next())
        lines.push_back(std::move(*line));
    return lines;
}

SourceLineSequence SourceLineLoader::LoadFromFile(const QString &, const SourceOverrides &) {
    return SourceLineSequence(std::make_shared<const SourceLineSequence::Root>());
}

SourceLineSequence SourceLineLoader::LoadFromSource(const QString &, const QString &) {
    return SourceLineSequence(std::make_shared<const SourceLineSequence::Root>());
}

} // namespace Morvane
