#pragma once

// The interface list: one top-level row per listed interface, with a check
// box, the interface's picture and its received and sent byte totals; then
// a row per remote host with its interfaces below it. Its
// Tag holds the only-operational filter (1 on, 0 off), so that the layout
// manager stores it with the list. Rows checked by the program raise no
// check event; only the user's clicks do (RowChecked).

#include <QTreeWidget>
#include <cstdint>
#include <optional>

namespace vx {

// What a row stands for.
struct TInterfaceNodeData {
    std::uint32_t IntfIdx = 0;
    std::uint64_t Received = 0;
    std::uint64_t Sent = 0;
    std::int32_t Index = 0;  // the adapter's position in its host's snapshot; -1 for a host's row
    std::uint32_t Host = 0;  // the traffic meter's host: 0 for this machine
};

// A row of the list. Its byte counters are kept beside its cells: the
// counters change every second, and a value written to a cell is reported
// to the view as a change of that cell (laid out and painted again), where
// only the counters' texts need that.
class TInterfaceRow : public QTreeWidgetItem {
public:
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;

private:
    std::optional<std::uint64_t> FCounters[2];  // received, sent
};

class TInterfaceTree : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    enum Column { colInterface = 0, colDownload = 1, colUpload = 2 };

    explicit TInterfaceTree(QWidget* parent = nullptr);

    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    static TInterfaceNodeData NodeData(const QTreeWidgetItem* item);
    static void SetNodeData(QTreeWidgetItem* item, const TInterfaceNodeData& data);
    // The row of that interface of `host`, or nullptr.
    QTreeWidgetItem* FindRow(std::uint32_t host, std::uint32_t intfIdx) const;
    // A row's counter texts, both cells marked for painting together (only
    // those that changed).
    void SetCounterTexts(QTreeWidgetItem* item, const QString& received, const QString& sent);
    // Sets a row's check box without raising RowChecked.
    void SetCheckedSilently(QTreeWidgetItem* item, bool checked);
    // Whether the style's item drawing of a cell with only a text comes to
    // its panel: Qt's Fusion, alone or under the program's own proxies
    // (which change check boxes and tooltip timing only). A counter cell's
    // panel is then drawn straight away.
    static bool DrawsPlainPanels(const QStyle& style);

signals:
    void RowChecked(QTreeWidgetItem* item, bool checked);

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool paintPlainCounters(const QRegion& region);

    int FTag = 1;
    bool FSilent = false;
};

}  // namespace vx
