// The variable definition loader on arbitrary file contents: whatever the
// file holds, loading ends with a table and at most messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_ui.h"
#include "runtime/clock.h"
#include "runtime/line_reader.h"
#include "variables/variable_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static zarn::VirtualClock clock;
    static FuzzUi ui;
    static zarn::VariableTable table(ui, clock);
    ui.log.clear();
    zarn::LineReader reader(std::string_view(reinterpret_cast<const char*>(data), size));
    table.load_variables(reader, "fuzz");
    for (int n = 0; n < zarn::kVariableCount; ++n) {
        const zarn::Variable* v = table.find(n);
        if (v->name.size() > 79 || v->short_name.size() > 51 || v->unit_name[0].size() > 7) __builtin_trap();
    }
    return 0;
}
