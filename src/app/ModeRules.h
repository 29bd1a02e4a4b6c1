#pragma once

class Tdm;

// Whether the logged-in user has anything to see in the report and trend modes: at least one
// report (trend) granted through USERREP (USERTRD). A failed query counts as none.
bool UserHasReports(Tdm &dm);
bool UserHasTrends(Tdm &dm);
