/*
 * Keeps two views of the parameter kinds: a list of keywords with help text, and a factory that
 * turns a keyword into its logic object. They are independent of each other, so a new kind needs
 * an entry in both: without the first it has no description, without the second its lines get the
 * fallback logic. The factory returns an object that has not read its tokens yet; the caller must
 * run Setup on it.
 */
#include "params/ParamKinds.h"

namespace {

// Joins the kind's own lines and then the general ones, each ended by a line feed. The general
// block is appended for every kind because ParamLogic::Setup applies the general tokens before the
// kind's own. The literals are read as UTF-8.
QString describe(std::initializer_list<const char *> lines) {
    // The parentheses around the last entry mark two adjacent literals that form one line; a comma
    // between them would split it into two.
    static const char *const general[] = {
        "--- общие свойства ---",
        "  {HEIGHT=<высота родительской панели параметров>}",
        "  {COLOR=<цвет панели параметра>}",
        "  {WIDTH=<ширина панели параметра>}",
        "  {HIDE=<спрятать панель параметров>}",
        "  {X=<коор.по X>} - устанавливает X позицию",
        "  {Y=<коор.по Y>} - устанавливает Y позицию",
        "  {SIZEX=<ширина панели параметра>}",
        "  {SIZEY=<высота панели параметра>}",
        ("  {ALIGN=<al> - устанавливает align. Значения - alNone=0, alTop=1, alBottom=2, "
         "alLeft=3, alRight=4, alClient=5, alCustom=6}"),
    };
    QString text;
    for (const char *line : lines)
        text += QString::fromUtf8(line) + u'\n';
    for (const char *line : general)
        text += QString::fromUtf8(line) + u'\n';
    return text;
}

// A macro rather than a constant, so that it stands as a plain literal among the others in the
// initializer lists.
#define AUTOUPDATE_LINE "  {AUTOUPDATE} - авто-клик кнопки \"Обновить\""

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Its order is the order of the entries below.
const std::vector<ParamKindInfo> &ParamKindList() {
    static const std::vector<ParamKindInfo> kinds = {
        {"CMB_MODULE", describe({"Выбор модуля. Описание токенов:", AUTOUPDATE_LINE})},
        {"COMBOBOX", describe({"Простой комбобокс.", "  {ADD=<строка>} - добавление пункта",
                               "  {LABEL=<текст>} - подсказка/приглашение", AUTOUPDATE_LINE})},
        {"COMMANDS", describe({"Невидимая панель. Ничего не делает"})},
        {"EDIT",
         describe({"Поле ввода. Описание токенов:", "  {LABEL=<текст>} - подсказка/приглашение"})},
        {"DATETIME", describe({"Выбор даты и времени.", "  {LABEL=<текст>} - подсказка/приглашение",
                               "  {DATE} - выводит только дату",
                               "  {AUTOUPDATE} - обновление отчета после ввода данных",
                               "  {FORMAT=<format_str> - форматирование даты/времени}"})},
        {"TEST", describe({"Тестовый параметр"})},
        {"TREND_NAVIGATOR", describe({"Тренд-навигатор. Описание токенов:",
                                      "  {format=<format_str> - форматирование даты/времени}"})},
        {"VIEWMODULESLIST", describe({"Список доступных пользователю модулей"})},
        {"UPDATE", describe({"Автоклик на кнопку \"Обновление\" ч/з N сек.Если 0, то данное "
                             "обновление отключено."})},
        {"SQL_COMBOBOX", describe({"Комбобокс, формируемый sql-запросом:",
                                   "SQL=<текст> - результат должен содержать",
                                   "        два поля: текст в списке и его значение",
                                   "result=<id|text|both> - значение результата",
                                   "В запросе можно использовать некоторые константы:",
                                   "        @CURIDUSER - ид текущего пользователя",
                                   "        @CURUSERNAME - имя текущего пользователя",
                                   "AUTOUPDATE - авто-клик кнопки \"Обновить\""})},
        {"SQL_PROC_BUTTON",
         describe({"Кнопка вызова хранимой процедуры:",
                   "{PROC=proc_name(prm1, prm2)} - параметры записываются по темже правилам, "
                   "как и у sql-трендов"})},
    };
    return kinds;
}

// Compares the keyword trimmed and upper-cased, so " edit " gives an EditParam. The result is
// never null: an empty or unknown keyword gives an UnknownParam, whose keyword() is empty, so the
// original word is not kept in the object.
std::unique_ptr<ParamLogic> CreateParamLogic(const QString &keyword) {
    const QString k = keyword.trimmed().toUpper();
    if (k == QLatin1String("CMB_MODULE"))
        return std::make_unique<ModuleParam>();
    if (k == QLatin1String("COMBOBOX"))
        return std::make_unique<ComboboxParam>();
    if (k == QLatin1String("COMMANDS"))
        return std::make_unique<CommandsParam>();
    if (k == QLatin1String("EDIT"))
        return std::make_unique<EditParam>();
    if (k == QLatin1String("DATETIME"))
        return std::make_unique<DateTimeParam>();
    if (k == QLatin1String("TEST"))
        return std::make_unique<TestParam>();
    if (k == QLatin1String("VIEWMODULESLIST"))
        return std::make_unique<ViewModulesListParam>();
    if (k == QLatin1String("UPDATE"))
        return std::make_unique<UpdateParam>();
    if (k == QLatin1String("SQL_COMBOBOX"))
        return std::make_unique<SqlComboboxParam>();
    if (k == QLatin1String("SQL_PROC_BUTTON"))
        return std::make_unique<SqlProcButtonParam>();
    // TREND_NAVIGATOR also ends here, although it is in the list above. A caller that wants its
    // real logic has to supply it first, as BuildParamSet allows through its maker.
    return std::make_unique<UnknownParam>();
}
