#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutWindow;
}

namespace Morvane {

// The About box: the program's name, version and description over the logo, with OK.
class AboutWindow : public QDialog {
    Q_OBJECT

public:
    // Fails when the logo file exists but cannot be read or decoded; a missing logo leaves
    // the image empty.
    explicit AboutWindow(QWidget *parent = nullptr, const QString &logoPath = ProgramLogoPath());
    ~AboutWindow() override;

    // "MVLogo.png" in the folder "images" of the help folder beside the program.
    static QString ProgramLogoPath();

private slots:
    void Ok_Click();

private:
    void LoadLogo(const QString &path);

    std::unique_ptr<Ui::AboutWindow> m_ui;
};

} // namespace Morvane
