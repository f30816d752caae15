/*
 * Writes the interface and application histories as CSV: a header line, then one line per row the
 * store hands over, with text passed through CsvField and days through IsoDay.
 */
#include "usage/usage_csv.h"

#include "sysinfo/csv_text.h"

namespace vx {

void WriteUsageCsv(TUsageStore& store, std::ostream& out) {
    out << "interface,date,received_bytes,sent_bytes\n";
    store.ForEachDay([&out](const std::string& name, int day, const TUsageBytes& bytes) {
        out << CsvField(name) << ',' << IsoDay(day) << ',' << bytes.Received << ',' << bytes.Sent << '\n';
    });
}

std::string ExportUsageCsv(TUsageStore& store, const std::string& path) {
    // The text WriteCsvFile returns is the result.
    return WriteCsvFile(path, [&store](std::ostream& out) { WriteUsageCsv(store, out); });
}

void WriteAppUsageCsv(TUsageStore& store, std::ostream& out) {
    out << "application,key,date,received_bytes,sent_bytes\n";
    store.ForEachAppDay([&out](const TAppUsage& app, int day) {
        out << CsvField(app.Name) << ',' << CsvField(app.Key) << ',' << IsoDay(day) << ',' << app.Bytes.Received << ','
            << app.Bytes.Sent << '\n';
    });
}

std::string ExportAppUsageCsv(TUsageStore& store, const std::string& path) {
    return WriteCsvFile(path, [&store](std::ostream& out) { WriteAppUsageCsv(store, out); });
}

}  // namespace vx
