#pragma once

// "Limit...": the download and upload rates an application may use, each
// on or off, in KB/s or MB/s (1 MB = 1024 KB, as the rates are shown).

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QFormLayout;

namespace vx {

class TLimitDialog : public QDialog {
    Q_OBJECT
public:
    // name: the application as people call it (shown as plain text);
    // rates in bytes a second, 0 for a direction not limited.
    TLimitDialog(QWidget* parent, const QString& name, std::uint64_t receivedRate, std::uint64_t sentRate);

    std::uint64_t ReceivedRate() const;
    std::uint64_t SentRate() const;

    QCheckBox* cbDownload;
    QCheckBox* cbUpload;
    QDoubleSpinBox* sbDownload;
    QDoubleSpinBox* sbUpload;
    QComboBox* cbDownloadUnit;
    QComboBox* cbUploadUnit;
    QDialogButtonBox* Buttons;

private:
    void addDirection(QFormLayout* form, QCheckBox* check, QDoubleSpinBox* spin, QComboBox* unit,
                      std::uint64_t rate);
    static std::uint64_t rateOf(const QCheckBox* check, const QDoubleSpinBox* spin, const QComboBox* unit);
    void updateButtons();
};

}  // namespace vx
