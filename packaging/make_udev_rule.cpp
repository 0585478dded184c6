// Writes the udev rule that lets the user at the seat open the mice's hidraw
// nodes, with one line for each product id of the model table, cable and
// receiver alike. Run at build time, so the rule cannot drift from the table.
//
//   make_udev_rule OUTPUT
#include <array>
#include <cstdio>
#include <fstream>
#include <set>

#include "zep.h"
#include "zep_models.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    std::ofstream rule(argv[1]);
    rule << "# The gaming mice and receivers Torvale configures: the user at the seat may open\n"
            "# their hidraw nodes (uaccess, applied by the seat rules numbered 73).\n"
            "# Generated from the model table at build time; do not edit.\n";
    std::set<std::uint16_t> written;
    for (const zep_probe_row& row : ZEP_PROBE_LIST) {
        if (!written.insert(row.product_id).second) continue;
        std::array<char, 160> line{};
        std::snprintf(line.data(), line.size(),
                      "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      ZEP_VENDOR_ID, row.product_id);
        rule << line.data();
    }
    rule.close();
    if (!rule) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
