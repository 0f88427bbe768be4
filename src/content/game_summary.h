#pragma once
// The state the program's --summary line reports.
#include <nlohmann/json.hpp>

namespace Content {

/// coins, cur_stage, lines_open (by line key), stage_products (by stage name); read from the
/// running game, or from the store when no game runs.
nlohmann::ordered_json SummaryFields();

}  // namespace Content
