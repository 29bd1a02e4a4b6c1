#pragma once

class Tdm;

// Whether the logged-in user has anything to see in the trend mode: at least one trend granted
// through USERTRD. A failed query counts as none.
bool UserHasTrends(Tdm &dm);
