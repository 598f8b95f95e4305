#pragma once

// A temporary workspace for builder tests: the runtime sources, the toolchain folder with
// fake tools that record how they were called, and the application folder the builder
// starts its search from.

#include "codegen/NativeExecutableBuilder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace BuilderTests {

void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
void makeExecutable(const QString &path);

// A valid icon with three images whose lengths are not all multiples of 4.
QByteArray threeImageIcon();

// One recorded run of a fake tool.
struct ToolCall {
    QString Tool;
    QStringList Arguments;
    QString RecordBase; // the path of the record without ".args"
};

class FakeToolchainWorkspace : public testing::Test {
protected:
    using RuntimePlatform = Morvane::RuntimePlatform;

    // The header text of the workspace's runtime folder: no final line feed.
    static const QByteArray headerText;

    void createWorkspace(RuntimePlatform platform, bool withFakeTools = true);

    QString root() const { return m_root; }
    QString applicationFolder() const;
    QString toolchain() const;
    QString runtimeFolder() const;
    QString runtimeLibrary() const;
    QString runtimeObject() const;
    QString runtimeSource() const;
    QString executable() const;
    QStringList runtimeInputs() const;
    QString toolPath(const QString &tool) const;

    Morvane::NativeExecutableBuilder builder() const;

    // Builds the program into executable() and returns the log.
    QString build(const QString &cSource = defaultProgram());
    static QString defaultProgram();

    std::vector<ToolCall> calls() const;
    QStringList calledTools() const;
    void clearCalls() const;
    // Makes a fake tool print, exit with a code or skip its output file.
    void setBehaviour(const QString &tool, const QString &aspect, const QByteArray &content) const;

    // Moves the whole workspace to a sibling folder.
    void moveWorkspace(const QString &newName);

    QTemporaryDir m_temporary;
    QString m_root;
    RuntimePlatform m_platform = RuntimePlatform::Windows;
};

} // namespace BuilderTests
