#pragma once

#include "SourceLine.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// Unsaved editor buffers standing in for files: path -> text (an absent text reads as "").
using SourceOverrides = std::map<QString, std::optional<QString>>;

// Reads one enumeration of a SourceLineSequence. Releasing it part-way releases the
// readers of any imported files as well.
class SourceLineReader {
public:
    SourceLineReader(SourceLineReader &&) noexcept;
    SourceLineReader &operator=(SourceLineReader &&) noexcept;
    ~SourceLineReader();

    // The next logical line, or none at the end. Throws SyntaxErrorException for broken
    // source and IoError for an imported file that cannot be read; either ends the reading.
    std::optional<SourceLine> next();

private:
    friend class SourceLineSequence;
    struct State;
    explicit SourceLineReader(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

// The lazy logical lines of a file and its imports. Each reader starts over from the root's
// first line and reads imported files again.
class SourceLineSequence {
public:
    SourceLineReader reader() const;

    // Reads one enumeration to the end; throws its first error.
    std::vector<SourceLine> readAll() const;

private:
    friend class SourceLineLoader;
    friend class SourceLineReader;
    struct Root;
    explicit SourceLineSequence(std::shared_ptr<const Root> root);

    std::shared_ptr<const Root> m_root;
};

class SourceLineLoader {
public:
    // A relative path is taken against the current directory. The root's lines are obtained
    // at once: its override when there is one, else the file (FileNotFoundError or IoError).
    static SourceLineSequence LoadFromFile(const QString &path,
                                           const SourceOverrides &overrides = {});

    // The lines of an editor text; a null, empty or blank file name gives "<editor>".
    // Imports are read from disk, against the file name's folder or the current directory.
    static SourceLineSequence LoadFromSource(const QString &source,
                                             const QString &fileName = QString());
};

} // namespace Morvane
