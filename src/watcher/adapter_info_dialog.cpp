/*
 * Shows an adapter's properties in a modal, fixed-size dialog with one General tab: a picture and
 * a name field above a grid of nine caption and value pairs. The constructor builds every widget
 * and puts a warning picture and a failure text in the name field, so a dialog that is never
 * filled says the device is not available. Fill then copies one TAdapter into the labels, turning
 * the type and status numbers into translated names. ShowAdapterInfo chooses the owner, fills the
 * dialog, centres it over that owner and runs it until it is closed.
 */
#include "watcher/adapter_info_dialog.h"
#include "sysinfo/outside_text.h"
#include "watcher/dialog_owner.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "netconfig/uplink_link_source.h"
#include "sysinfo/format_settings.h"
#include "watcher/display_helpers.h"
#include "watcher/interface_pictures.h"

namespace vx {
namespace {

// Every value label has the same fixed width, so the value column lines up and a long value cannot
// widen the dialog; the text stays selectable so the user can copy it.
QLabel* valueLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // names and addresses from outside
    label->setFixedWidth(225);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

QString AdapterTypeName(TAdapterType type) {
    static const char* const kNames[] = {QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Other"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Ethernet"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Token Ring"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "FDDI"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "PPP"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Loopback"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "ATM"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "IEEE 802.11 wireless"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Tunnel encapsulation"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "IEEE 1394 (Firewire) high performance serial bus"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Mobile broadband for WiMax"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Mobile broadband for GSM"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Mobile broadband for CDMA")};
    // The table holds thirteen names, so only types 0 to 12 get a name and any higher value gives
    // an empty string. QT_TRANSLATE_NOOP only marks the texts for translation; tr translates them
    // here.
    return type < std::size(kNames) ? Tdlg_vx_AdapterInfo::tr(kNames[type]) : QString();
}

QString OperationalStatusName(TAdapterOperationalStatus status) {
    static const char* const kNames[] = {QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Non Operational"), QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Unreachable"), QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Disconnected"),
                                         QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Connecting"),      QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Connected"),   QT_TRANSLATE_NOOP("vx::Tdlg_vx_AdapterInfo", "Operational")};
    // Six names cover statuses 0 to 5; any other value shows as an empty status.
    return status < std::size(kNames) ? Tdlg_vx_AdapterInfo::tr(kNames[status]) : QString();
}

Tdlg_vx_AdapterInfo::Tdlg_vx_AdapterInfo(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("dlg_vx_AdapterInfo"));
    setWindowTitle(tr("Properties"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* pages = new QTabWidget(this);
    auto* general = new QWidget(pages);
    pages->addTab(general, tr("General"));
    outer->addWidget(pages, 1);

    auto* page = new QVBoxLayout(general);
    auto* top = new QHBoxLayout;
    Image1 = new QLabel(general);
    Image1->setFixedSize(32, 32);
    Image1->setAlignment(Qt::AlignCenter);
    eName = new QLineEdit(general);
    eName->setReadOnly(true);
    eName->setAccessibleName(tr("Interface name"));
    top->addWidget(Image1);
    top->addWidget(eName, 1);
    page->addLayout(top);

    auto* group = new QGroupBox(tr(" Device properties "), general);
    auto* grid = new QGridLayout(group);
    const QString captions[] = {tr("Alias:"), tr("Max speed:"), tr("MTU size:"), tr("MAC address:"),
                               tr("IP Address:"), tr("Subnet mask:"), tr("Type:"), tr("Status:"), tr("Class:")};
    // Pointers to the fields, in the same order as the captions, so the loop can create each value
    // label and store it in its member.
    QLabel** values[] = {&eAlias, &eMS, &eMTU, &eMAC, &eIP, &eMask, &eType, &eStatus, &eClass};
    for (int row = 0; row < 9; ++row) {
        auto* caption = new QLabel(captions[row], group);
        grid->addWidget(caption, row, 0);
        *values[row] = valueLabel(group);
        // Read as "Alias: ...", not as the group's title when empty.
        (*values[row])->setAccessibleName(caption->text().chopped(1));
        caption->setBuddy(*values[row]);
        grid->addWidget(*values[row], row, 1);
    }
    page->addWidget(group);
    page->addStretch(1);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setFixedSize(73, 25);
    ok->setCursor(Qt::PointingHandCursor);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(ok, 0, Qt::AlignRight);

    pages->setCurrentIndex(0);
    // The warning picture 0 and the failure text stay until Fill replaces them.
    Image1->setPixmap(QPixmap::fromImage(DrawInterfacePicture(0, 32, devicePixelRatioF())));
    eName->setText(tr("Failed to get data. Device is not available."));
    resize(362, 364);
    // A fixed size (the designed one, or larger where the texts need it).
    setFixedSize(size().expandedTo(sizeHint()));
}

void Tdlg_vx_AdapterInfo::Fill(const TAdapter& adapter) {
    eName->setText(ShownName(adapter.Name));
    eAlias->setText(VisibleText(adapter.Alias));
    // Whole-number division: a MaxSpeed of 100000000 shows as "100 Mbps", 1500000 as "1 Mbps", and
    // anything under 1000000 as "0 Mbps".
    eMS->setText(tr("%1 Mbps").arg(adapter.MaxSpeed / 1000000u));
    eMTU->setText(QString::fromStdString(FormatThousands(adapter.MTU)) + QStringLiteral(" B"));
    eType->setText(AdapterTypeName(adapter.Typ));
    eStatus->setText(OperationalStatusName(adapter.OperStatus));
    // The uplink total's index gets a fixed description instead of the name of its link kind.
    eClass->setText(adapter.IntfIdx == kUplinkIndex ? tr("The sum of the physical interfaces")
                                                    : QCoreApplication::translate("vx::LinkKind", LinkKindName(adapter.Kind)));
    eMAC->setText(VisibleText(adapter.MACAddress));
    // Only the first address entry is shown, split at '=': "a=b" gives the IP a and the mask b. An
    // entry without '=' goes wholly to the IP, because substr up to npos takes all of it. A
    // missing or empty list leaves both fields blank.
    const std::string first = adapter.IPAddress && !adapter.IPAddress->empty() ? adapter.IPAddress->front() : "";
    const auto eq = first.find('=');
    eIP->setText(QString::fromStdString(first.substr(0, eq)));
    eMask->setText(eq == std::string::npos ? QString() : QString::fromStdString(first.substr(eq + 1)));
    // The picture comes from the IfType and IfOperStatus numbers, not from the Typ and OperStatus
    // that the texts above use.
    const int image = GetInterfaceImageIndex(adapter.IfType, adapter.IfOperStatus);
    Image1->setPixmap(QPixmap::fromImage(DrawInterfacePicture(image, 32, devicePixelRatioF())));
}

void ShowAdapterInfo(const TAdapter& adapter, QWidget* owner) {
    owner = DialogOwner(owner);
    // The dialog lives on the stack: exec blocks until OK or close, and the dialog is destroyed
    // when the function returns.
    Tdlg_vx_AdapterInfo dialog(owner);
    KeepAboveOwner(dialog, owner);
    dialog.Fill(adapter);
    // Moves the dialog so that its centre meets the owner's centre; with no owner, the window
    // system places it.
    if (owner) dialog.move(owner->geometry().center() - dialog.rect().center());
    dialog.exec();
}

}  // namespace vx
