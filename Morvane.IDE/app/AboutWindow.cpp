/*
 * Sets up a dialog of fixed width from its generated form, fills in the version text and shows the
 * logo when its file exists. The constructor does this in a set order, with the height last,
 * because the height depends on what the version text and the logo put into the layout. A logo
 * file that exists but cannot be used makes the constructor throw, so no half-filled dialog is
 * left behind.
 */
#include "AboutWindow.h"

#include "ui_AboutWindow.h"

#include "help/AppVersionText.h"

#include "support/Errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

namespace Morvane {

namespace {

constexpr int windowWidth = 420;
constexpr int initialHeight = 320;

} // namespace

AboutWindow::AboutWindow(QWidget *parent, const QString &logoPath)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::AboutWindow>()) {
    m_ui->setupUi(this);
    resize(windowWidth, initialHeight);
    connect(m_ui->okButton, &QPushButton::clicked, this, &AboutWindow::Ok_Click);
    m_ui->VersionTextBlock->setText(QStringLiteral("Version ") + GetAppVersionText());
    LoadLogo(logoPath);
    // Fixed in width, as tall as its content at that width.
    setFixedSize(windowWidth, layout()->totalHeightForWidth(windowWidth));
}

AboutWindow::~AboutWindow() = default;

QString AboutWindow::ProgramLogoPath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Help/images/MVLogo.png");
}

void AboutWindow::Ok_Click() {
    accept();
}

void AboutWindow::LoadLogo(const QString &path) {
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(
            path, QStringLiteral("Cannot read the logo '%1': %2").arg(path, file.errorString()));
    QImageReader reader(&file);
    const QImage image = reader.read();
    if (image.isNull())
        throw InvalidDataError(
            QStringLiteral("Cannot decode the logo '%1': %2").arg(path, reader.errorString()));
    // Scaled down uniformly when wider than the box.
    const int widest =
        windowWidth - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    // The limit is the box's width less its side margins: with margins of 20 on both sides it is
    // 380, so a logo 760 wide is halved and one 300 wide keeps its size.
    QPixmap logo = QPixmap::fromImage(image);
    if (logo.width() > widest)
        logo = logo.scaledToWidth(widest, Qt::SmoothTransformation);
    m_ui->LogoImage->setPixmap(logo);
}

} // namespace Morvane
