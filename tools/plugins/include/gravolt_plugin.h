/* Module property plug-ins of Gravolt.
 *
 * A plug-in is a shared library in the "dll" folder of the program folder, named by
 * MODTYPES.FNMODPROP of a module type (8.3 names: "vantor.dll" loads dll/vantor.so on Linux and
 * dll\vantor.dll on Windows). It adds type-specific properties to the module editor and keeps
 * them in the plant database through SQL statements that the program runs for it.
 *
 * Texts are zero-terminated Windows-1251 byte strings; a returned text must stay valid until the
 * next call into the plug-in. Booleans are one byte (0 = false). All entry points but
 * SetDBParams are required; a library lacking one is not loaded.
 *
 * Call order:
 *   dialog ("Дополнительно..."): SetData(module id, -1 for a module not yet saved) and
 *     SetDBParams once per opening of the editor; then GetInitSQL / PutInitData(row) while
 *     PutInitData returns true; then ShowDialog.
 *   module save (also when the dialog was never opened): SetData(new id) for a new module, then
 *     GetWriteSQL, GetReadSQL, PutInitData(row of the read statement) while PutInitData returns
 *     true.
 *   chooser: Info only.
 *
 * A row text holds the values of the first row the statement returned, each followed by the
 * character with code 1 (GRAVOLT_FIELD_SEPARATOR); NULL is an empty value; the text is empty
 * when the statement was empty or returned no row.
 *
 * What the program guarantees: the module's own row is committed before any plug-in statement
 * runs; every write statement runs in a transaction of its own that is committed (or rolled
 * back on error) before the plug-in is called again; a failing statement ends the loop.
 *
 * On 32-bit Windows the entry points use __stdcall; export them undecorated with a .def file.
 */
#ifndef GRAVOLT_PLUGIN_H
#define GRAVOLT_PLUGIN_H

#include <stdint.h>

#if defined(_WIN32)
#define GRAVOLT_PLUGIN_EXPORT __declspec(dllexport)
#if !defined(_WIN64)
#define GRAVOLT_PLUGIN_CALL __stdcall
#endif
#else
#define GRAVOLT_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
#ifndef GRAVOLT_PLUGIN_CALL
#define GRAVOLT_PLUGIN_CALL
#endif

#define GRAVOLT_FIELD_SEPARATOR '\001'
/* The first word of Info() of a module property plug-in. */
#define GRAVOLT_MODULEPROP_KIND "MODULEPROP"

typedef unsigned char gravolt_bool;

typedef void(GRAVOLT_PLUGIN_CALL *GravoltSetData)(int32_t moduleId);
typedef void(GRAVOLT_PLUGIN_CALL *GravoltSetDBParams)(const char *database, const char *params);
typedef const char *(GRAVOLT_PLUGIN_CALL *GravoltGetSQL)(void);
typedef gravolt_bool(GRAVOLT_PLUGIN_CALL *GravoltPutData)(const char *row);
typedef void(GRAVOLT_PLUGIN_CALL *GravoltShowDialog)(void);
typedef const char *(GRAVOLT_PLUGIN_CALL *GravoltInfo)(void);

#ifdef __cplusplus
extern "C" {
#endif

/* The module the next statements are about. */
GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL SetData(int32_t moduleId);
/* Optional: the main database's path and its connection parameter lines joined by CR LF. */
GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL SetDBParams(const char *database,
                                                           const char *params);
GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetInitSQL(void);
/* true: the plug-in wants another statement. */
GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutInitData(const char *row);
GRAVOLT_PLUGIN_EXPORT void GRAVOLT_PLUGIN_CALL ShowDialog(void);
GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetWriteSQL(void);
GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL GetReadSQL(void);
/* Required to exist; the program does not call it. */
GRAVOLT_PLUGIN_EXPORT gravolt_bool GRAVOLT_PLUGIN_CALL PutReadData(const char *row);
/* "MODULEPROP <name> <description>". */
GRAVOLT_PLUGIN_EXPORT const char *GRAVOLT_PLUGIN_CALL Info(void);

#ifdef __cplusplus
}
#endif

#endif
