/*
 * A dialog that edits a list of remote hosts: the list on the left, the chosen host's fields on
 * the right. It works on its own copy, FHosts. The fields always show the host at FShown, and
 * takeEdits copies them back before another row is shown, a host is added, or the dialog is
 * accepted. FShowing and FShown = -1 keep takeEdits from writing fields into the wrong host while
 * showHost fills them in or a host is removed. accept moves credentials out of addresses and
 * refuses to close while any address is unusable.
 */
#include "remote_view/remote_hosts_dialog.h"

#include "remote/remote_host_settings.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vx {
namespace {
// The text is read as UTF-8 with its explicit length. `stored` trims surrounding spaces, so " host
// " is kept as "host".
QString shown(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string stored(const QString& text) { return text.trimmed().toStdString(); }
}  // namespace

TRemoteHostsDialog::TRemoteHostsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Remote hosts"));
    List = new QListWidget(this);
    List->setAccessibleName(tr("Remote hosts"));
    AddButton = new QPushButton(tr("&Add"), this);
    RemoveButton = new QPushButton(tr("&Remove"), this);
    NameEdit = new QLineEdit(this);
    UrlEdit = new QLineEdit(this);
    UrlEdit->setPlaceholderText(QStringLiteral("http://host:9100/metrics"));
    UserEdit = new QLineEdit(this);
    PasswordEdit = new QLineEdit(this);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    CaEdit = new QLineEdit(this);
    BrowseButton = new QPushButton(tr("&Browse..."), this);
    Problem = new QLabel(this);
    Problem->setWordWrap(true);
    Problem->setVisible(false);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow(tr("&Name:"), NameEdit);
    form->addRow(tr("A&ddress:"), UrlEdit);
    form->addRow(tr("&User name:"), UserEdit);
    form->addRow(tr("&Password:"), PasswordEdit);
    auto* ca = new QHBoxLayout;
    ca->addWidget(CaEdit);
    ca->addWidget(BrowseButton);
    // A row beside a layout has no buddy of its own: the label is given one,
    // so that its '&' marks the shortcut instead of showing.
    auto* caLabel = new QLabel(tr("&CA file:"), this);
    caLabel->setBuddy(CaEdit);
    form->addRow(caLabel, ca);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(AddButton);
    listButtons->addWidget(RemoveButton);
    auto* left = new QVBoxLayout;
    left->addWidget(List);
    left->addLayout(listButtons);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(form, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addWidget(Problem);
    outer->addWidget(Buttons);

    // takeEdits runs first, while FShown still names the old row, because showHost then overwrites
    // every field.
    connect(List, &QListWidget::currentRowChanged, this, [this](int row) {
        takeEdits();
        showHost(row);
    });
    connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only on typing, never on setText, so showHost filling in a name does
        // not rename a list item.
        if (QListWidgetItem* item = List->item(FShown)) item->setText(text.trimmed());
    });
    connect(AddButton, &QPushButton::clicked, this, &TRemoteHostsDialog::addHost);
    connect(RemoveButton, &QPushButton::clicked, this, &TRemoteHostsDialog::removeHost);
    connect(BrowseButton, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("CA file"), CaEdit->text(),
                                                          tr("Certificates (*.pem *.crt);;All files (*)"));
        if (!file.isEmpty()) CaEdit->setText(file);
    });
    connect(Buttons, &QDialogButtonBox::accepted, this, &TRemoteHostsDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TRemoteHostsDialog::reject);
    // With no row, the fields start out empty and disabled until SetHosts gives hosts.
    showHost(-1);
}

void TRemoteHostsDialog::SetHosts(const std::vector<TRemoteHost>& hosts) {
    FHosts = hosts;
    // FShown is reset before clearing, so the currentRowChanged signals from clear and
    // setCurrentRow find no host for takeEdits to write into.
    FShown = -1;
    List->clear();
    for (const TRemoteHost& host : FHosts) List->addItem(shown(host.Name));
    List->setCurrentRow(FHosts.empty() ? -1 : 0);
    // setCurrentRow emits no signal when the row does not change (an empty list stays at -1), so
    // the fields are shown here explicitly.
    showHost(List->currentRow());
}

QString TRemoteHostsDialog::AddressProblem(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return tr("The address must start with http:// or https://.");
    if (parsed.host().isEmpty()) return tr("The address names no host.");
    return {};
}

void TRemoteHostsDialog::showHost(int row) {
    FShowing = true;
    // Any row outside FHosts, -1 included, shows a default TRemoteHost and disables the fields and
    // the Remove button. The list and Add stay usable.
    FShown = row >= 0 && row < static_cast<int>(FHosts.size()) ? row : -1;
    const TRemoteHost empty;
    const TRemoteHost& host = FShown >= 0 ? FHosts[static_cast<std::size_t>(FShown)] : empty;
    NameEdit->setText(shown(host.Name));
    UrlEdit->setText(shown(host.Url));
    UserEdit->setText(shown(host.UserName));
    PasswordEdit->setText(shown(host.Password));
    CaEdit->setText(shown(host.CaFile));
    for (QWidget* w : {static_cast<QWidget*>(NameEdit), static_cast<QWidget*>(UrlEdit),
                       static_cast<QWidget*>(UserEdit), static_cast<QWidget*>(PasswordEdit),
                       static_cast<QWidget*>(CaEdit), static_cast<QWidget*>(BrowseButton),
                       static_cast<QWidget*>(RemoveButton)})
        w->setEnabled(FShown >= 0);
    FShowing = false;
}

void TRemoteHostsDialog::takeEdits() {
    // Skips while fields are being filled in, when no host is shown, or when FShown is stale.
    if (FShowing || FShown < 0 || FShown >= static_cast<int>(FHosts.size())) return;
    TRemoteHost& host = FHosts[static_cast<std::size_t>(FShown)];
    host.Name = stored(NameEdit->text());
    host.Url = stored(UrlEdit->text());
    host.UserName = stored(UserEdit->text());
    host.Password = PasswordEdit->text().toStdString();  // as typed: spaces may belong to it
    host.CaFile = stored(CaEdit->text());
}

void TRemoteHostsDialog::addHost() {
    takeEdits();
    // The new host's name is selected after it is shown, so typing replaces "New host".
    FHosts.push_back({tr("New host").toStdString(), {}, {}, {}, {}});
    List->addItem(shown(FHosts.back().Name));
    List->setCurrentRow(List->count() - 1);
    NameEdit->setFocus();
    NameEdit->selectAll();
}

void TRemoteHostsDialog::removeHost() {
    const int row = FShown;
    if (row < 0) return;
    FShown = -1;  // the fields belong to the host that goes
    FHosts.erase(FHosts.begin() + row);
    // Taking the item can move the list's current row and trigger showHost through the signal. The
    // explicit call covers the case where no signal comes, such as removing the last host.
    delete List->takeItem(row);
    showHost(List->currentRow());
}

void TRemoteHostsDialog::accept() {
    takeEdits();
    for (std::size_t i = 0; i < FHosts.size(); ++i) {
        TRemoteHost& host = FHosts[i];
        // A user name and password written into the address go to their
        // fields: an address or a name never holds them.
        const TUrlParts url = WithoutCredentials(host.Url);
        host.Url = url.Url;
        if (host.UserName.empty()) host.UserName = url.UserName;
        if (host.Password.empty()) host.Password = url.Password;
        host.Name = WithoutCredentials(host.Name).Url;
        // A name that is empty after stripping takes the address.
        if (host.Name.empty()) host.Name = host.Url;
        const QString problem = AddressProblem(shown(host.Url));
        if (problem.isEmpty()) continue;
        Problem->setText(tr("%1: %2").arg(shown(host.Name), problem));
        Problem->setVisible(true);
        // Only the first bad host is reported. The dialog stays open on it, while hosts before it
        // keep their moved credentials.
        List->setCurrentRow(static_cast<int>(i));
        UrlEdit->setFocus();
        return;
    }
    QDialog::accept();
}

}  // namespace vx
