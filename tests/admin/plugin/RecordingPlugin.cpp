// A property plug-in for the host's tests: hands out the statements a test sets, answers
// PutInitData with true a set number of times, and records every call. Built without Info as
// the plug-in that lacks an entry point.

#include "gravolt_plugin.h"

#include <string>

namespace {

struct Script {
    std::string initSql, writeSql, readSql;
    // "Запись" in Windows-1251.
    std::string info = "MODULEPROP Recorder \xC7\xE0\xEF\xE8\xF1\xFC";
    int trueAnswers = 0;
    std::string log;
} script;

const char *logged(const char *call, const std::string &text) {
    script.log += call;
    script.log += ';';
    return text.c_str();
}

} // namespace

extern "C" {

GRAVOLT_PLUGIN_EXPORT void TestScript(const char *initSql, const char *writeSql,
                                      const char *readSql, int trueAnswers) {
    script.initSql = initSql;
    script.writeSql = writeSql;
    script.readSql = readSql;
    script.trueAnswers = trueAnswers;
    script.log.clear();
}

GRAVOLT_PLUGIN_EXPORT const char *TestLog() { return script.log.c_str(); }

GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL SetData(int32_t moduleId) {
    script.log += "SetData(" + std::to_string(moduleId) + ");";
}

GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL SetDBParams(const char *database,
                                                           const char *params) {
    script.log += std::string("SetDBParams(") + (database[0] ? "db" : "") + "," +
                  (std::string(params).find("\r\n") != std::string::npos ? "lines" : "") + ");";
}

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetInitSQL(void) {
    return logged("GetInitSQL", script.initSql);
}

GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutInitData(const char *row) {
    script.log += std::string("PutInitData(") + row + ");";
    return script.trueAnswers-- > 0 ? 1 : 0;
}

GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL ShowDialog(void) { script.log += "ShowDialog;"; }

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetWriteSQL(void) {
    return logged("GetWriteSQL", script.writeSql);
}

GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetReadSQL(void) {
    return logged("GetReadSQL", script.readSql);
}

GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutReadData(const char *) {
    script.log += "PutReadData;";
    return 0;
}

#ifndef WITHOUT_INFO
GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL Info(void) { return script.info.c_str(); }
#endif

} // extern "C"
