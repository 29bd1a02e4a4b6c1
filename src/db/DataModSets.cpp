/*
 * Holds the SQL behind the data module's data sets and hands it to them. Each definition pairs a
 * select with the writes allowed on it, and defineDataSets(), run from the Tdm constructor, copies
 * the definitions into the sets through define(). The parameter names are a contract with
 * DataSet::bind(): a plain field name takes the new value, OLD_ plus a field name the value before
 * editing, and another name a parameter of the set. Most updates repeat the old values in their
 * condition, so a row changed meanwhile matches nothing and DataSet::post() raises a conflict.
 */
#include "db/DataMod.h"

#include "db/WeightUnits.h"

namespace {

// Filled by position in the lists below, so the order of the fields matters. With an empty
// generator post() draws no key, and the fields in nullIfEmpty are written as NULL when they hold
// an empty string.
struct Definition {
    QString select;
    QString insert;
    QString update;
    QString remove;
    QString key;
    QString generator;
    QStringList nullIfEmpty;
};

void define(DataSet &set, const Definition &d) {
    set.setSelectSql(d.select);
    set.setInsertSql(d.insert);
    set.setUpdateSql(d.update);
    set.setDeleteSql(d.remove);
    set.setKeyField(d.key);
    set.setGenerator(d.generator);
    set.setNullIfEmpty(d.nullIfEmpty);
}

// An update writes only while the row still holds what the grid read: the columns it sets are
// compared with their OLD_ values.
QString unchanged(std::initializer_list<const char *> columns) {
    // For NAME and CODE this gives " AND NAME IS NOT DISTINCT FROM :OLD_NAME AND CODE IS NOT
    // DISTINCT FROM :OLD_CODE"; the leading AND lets it follow the key condition directly. A plain
    // = would never be true for a NULL column, and such a row could not be updated at all.
    QString condition;
    for (const char *c : columns)
        condition += QStringLiteral(" AND %1 IS NOT DISTINCT FROM :OLD_%1").arg(QLatin1String(c));
    return condition;
}

// Selects end with their ORDER BY line (or an empty line): sorting by the grid replaces it.
// Row 0 of PRODUCT and BRIGADA means "none" and is not listed in the dictionaries.
const Definition product{
    "SELECT NAME, DESCR, CODE, IDPROD\nFROM PRODUCT\nWHERE IDPROD <> 0\nORDER BY NAME",
    "INSERT INTO PRODUCT (IDPROD, NAME, DESCR, CODE) VALUES (:IDPROD, :NAME, :DESCR, :CODE)",
    QStringLiteral("UPDATE PRODUCT SET NAME = :NAME, DESCR = :DESCR, CODE = :CODE WHERE IDPROD = "
                   ":OLD_IDPROD") +
        unchanged({"NAME", "DESCR", "CODE"}),
    "DELETE FROM PRODUCT WHERE IDPROD = :OLD_IDPROD",
    "IDPROD",
    "GEN_PRODUCT_ID",
    {"NAME", "DESCR"}};

// Listed by key, while dsBrigadi shows the same table by name.
const Definition brigada{
    "SELECT IDBRIG, NAME, DESCR, CODE\nFROM BRIGADA\nWHERE IDBRIG <> 0\nORDER BY IDBRIG",
    "INSERT INTO BRIGADA (IDBRIG, NAME, DESCR, CODE) VALUES (:IDBRIG, :NAME, :DESCR, :CODE)",
    QStringLiteral("UPDATE BRIGADA SET NAME = :NAME, DESCR = :DESCR, CODE = :CODE WHERE IDBRIG = "
                   ":OLD_IDBRIG") +
        unchanged({"NAME", "DESCR", "CODE"}),
    "DELETE FROM BRIGADA WHERE IDBRIG = :OLD_IDBRIG",
    "IDBRIG",
    "GEN_BRIGADA_ID",
    {"NAME", "DESCR"}};

// Nothing is filtered out here: unlike PRODUCT and BRIGADA, this table is listed with whatever
// rows it has.
const Definition group{
    "SELECT NAME, DESCR, CODE, IDGROUP\nFROM MGROUP\nORDER BY NAME",
    "INSERT INTO MGROUP (IDGROUP, NAME, DESCR, CODE) VALUES (:IDGROUP, :NAME, :DESCR, :CODE)",
    QStringLiteral("UPDATE MGROUP SET NAME = :NAME, DESCR = :DESCR, CODE = :CODE WHERE IDGROUP = "
                   ":OLD_IDGROUP") +
        unchanged({"NAME", "DESCR", "CODE"}),
    "DELETE FROM MGROUP WHERE IDGROUP = :OLD_IDGROUP",
    "IDGROUP",
    "GEN_MGROUP_ID",
    {"NAME", "DESCR"}};

// MAS_IDGROUP is supplied by the master link made in defineDataSets(). The key field IDM
// identifies a row only within one group, so update and delete name the group as well. No further
// comparison is needed in the update, since the one column it sets is already in its condition.
const Definition groupMembers{
    "SELECT IDM, IDGROUP\nFROM MGROUPMOD\nWHERE IDGROUP = :MAS_IDGROUP\n",
    "INSERT INTO MGROUPMOD (IDM, IDGROUP) VALUES (:IDM, :IDGROUP)",
    "UPDATE MGROUPMOD SET IDM = :IDM WHERE IDGROUP = :OLD_IDGROUP AND IDM = :OLD_IDM",
    "DELETE FROM MGROUPMOD WHERE IDGROUP = :OLD_IDGROUP AND IDM = :OLD_IDM",
    "IDM",
    {},
    {}};

// ID is not for the user to fill: post() draws it from the generator when a new row has none.
const Definition productTag{
    "SELECT ID, IDM, IDPROD, TAGNAME\nFROM PRODUCTTAGS\nORDER BY TAGNAME",
    "INSERT INTO PRODUCTTAGS (ID, IDM, IDPROD, TAGNAME) VALUES (:ID, :IDM, :IDPROD, :TAGNAME)",
    QStringLiteral("UPDATE PRODUCTTAGS SET IDM = :IDM, IDPROD = :IDPROD, TAGNAME = :TAGNAME WHERE "
                   "ID = :OLD_ID") +
        unchanged({"IDM", "IDPROD", "TAGNAME"}),
    "DELETE FROM PRODUCTTAGS WHERE ID = :OLD_ID",
    "ID",
    "GEN_PRODUCTTAGS_ID",
    {"TAGNAME"}};

// Only the current product and brigade of a module are changed here.
const Definition moduleAssignment{
    "SELECT IDM, DESCR, IDPROD, IDBRIG\nFROM MODULES\nORDER BY DESCR",
    {},
    QStringLiteral("UPDATE MODULES SET IDPROD = :IDPROD, IDBRIG = :IDBRIG WHERE IDM = :OLD_IDM") +
        unchanged({"IDPROD", "IDBRIG"}),
    {},
    "IDM",
    {},
    {"DESCR"}};

// The key comes from the table's own trigger.
const Definition pair{
    "SELECT IDPAIR, NAME, DESCR, M1, M2\nFROM MPAIR\nORDER BY IDPAIR",
    "INSERT INTO MPAIR (NAME, DESCR, M1, M2) VALUES (:NAME, :DESCR, :M1, :M2) RETURNING IDPAIR",
    QStringLiteral("UPDATE MPAIR SET NAME = :NAME, DESCR = :DESCR, M1 = :M1, M2 = :M2 WHERE IDPAIR "
                   "= :OLD_IDPAIR") +
        unchanged({"NAME", "DESCR", "M1", "M2"}),
    "DELETE FROM MPAIR WHERE IDPAIR = :OLD_IDPAIR",
    "IDPAIR",
    {},
    {"NAME", "DESCR"}};

// DBPASS is selected and written just as the row holds it; makeExtraDatabase() expects the form
// that UnprotectSecret() reads. An emptied DBUSER or DBPASS is stored as NULL, which makes the
// record use the main database's value.
const Definition extraDatabase{
    "SELECT ID, ALIASNAME, DESCR, DBNAME, DBUSER, DBPASS\nFROM EXTRADATABASES\n",
    "INSERT INTO EXTRADATABASES (ID, ALIASNAME, DESCR, DBNAME, DBUSER, DBPASS) "
    "VALUES (:ID, :ALIASNAME, :DESCR, :DBNAME, :DBUSER, :DBPASS)",
    QStringLiteral(
        "UPDATE EXTRADATABASES SET ALIASNAME = :ALIASNAME, DESCR = :DESCR, DBNAME = :DBNAME, "
        "DBUSER = :DBUSER, DBPASS = :DBPASS WHERE ID = :OLD_ID") +
        unchanged({"ALIASNAME", "DESCR", "DBNAME", "DBUSER", "DBPASS"}),
    "DELETE FROM EXTRADATABASES WHERE ID = :OLD_ID",
    "ID",
    "GEN_EXTRADATABASES_ID",
    {"ALIASNAME", "DESCR", "DBNAME", "DBUSER", "DBPASS"}};

// Only the select and the key are filled, which leaves the set without any statement to write
// with.
Definition lookup(const QString &select, const QString &key) {
    return {select, {}, {}, {}, key, {}, {}};
}

// WES is shown as stored × WMUL ÷ 1000, with a missing or zero WMUL counting as 1.
const Definition hourlyStatistics{
    "SELECT S.PERIOD, S.DTBEG, S.DTEND,\n"
    "  CAST(S.WES AS DOUBLE PRECISION) * CAST(COALESCE(NULLIF(M.WMUL, 0), 1) AS DOUBLE PRECISION)"
    " / 1000 AS WES,\n"
    "  S.WNUM, S.IDM, S.PERTYPE, M.WMUL, S.IDPROD, S.IDBRIG,\n"
    "  (SELECT P.NAME FROM PRODUCT P WHERE P.IDPROD = S.IDPROD) AS PRODNAME,\n"
    "  (SELECT B.NAME FROM BRIGADA B WHERE B.IDBRIG = S.IDBRIG) AS BRIGNAME\n"
    "FROM STATHR S\n"
    "JOIN MODULES M ON M.IDM = S.IDM\n"
    "WHERE S.IDM = :IDM AND S.PERIOD BETWEEN :PERIOD1 AND :PERIOD2\n"
    "ORDER BY S.DTBEG",
    "INSERT INTO STATHR (PERIOD, DTBEG, DTEND, WES, WNUM, IDM, PERTYPE, IDPROD, IDBRIG) "
    "VALUES (:PERIOD, :DTBEG, :DTEND, :WES, :WNUM, :IDM, :PERTYPE, :IDPROD, :IDBRIG)",
    "UPDATE STATHR SET PERIOD = :PERIOD, DTBEG = :DTBEG, DTEND = :DTEND, WES = :WES, "
    "WNUM = :WNUM, PERTYPE = :PERTYPE, IDPROD = :IDPROD, IDBRIG = :IDBRIG "
    "WHERE PERIOD = :OLD_PERIOD AND IDM = :OLD_IDM",
    "DELETE FROM STATHR WHERE PERIOD = :OLD_PERIOD AND IDM = :OLD_IDM",
    "PERIOD",
    {},
    {}};

// The weight goes back to stored units before it is written.
void storeWeight(DataSetRow &written) {
    // A stored 5000 with WMUL 2 is shown as 5000 × 2 ÷ 1000 = 10, so StoredWes() receives 10 and 2
    // here. A NULL WMUL reaches it as 0, and a NULL weight stays NULL. The row is post()'s copy
    // for the statement, so the grid keeps showing 10.
    const QVariant shown = written.value("WES");
    if (!shown.isNull())
        written.setValue("WES", StoredWes(shown.toDouble(), written.value("WMUL").toDouble()));
}

} // namespace

void Tdm::defineDataSets() {
    define(dsProduct, product);
    define(dsBrigada, brigada);
    define(dsGroup, group);
    define(dsGroupMod, groupMembers);
    // The detail takes the group's key when it opens and reloads when the group changes. With no
    // current group the parameter is NULL, the comparison matches nothing, and the detail is
    // empty.
    dsGroupMod.setMaster(&dsGroup, "IDGROUP", "MAS_IDGROUP");
    define(dsProductTag, productTag);
    define(dsModProd, moduleAssignment);
    define(dsPair, pair);
    define(dsExtraDatabases, extraDatabase);

    // Joining text with NULL gives NULL in SQL, hence the COALESCE: a module named M1 without a
    // description is listed as "M1 - ". ORDER BY 2 sorts by this joined text, not by the column
    // NAME.
    define(dsModulesList,
           lookup("SELECT IDM, COALESCE(NAME, '') || ' - ' || COALESCE(DESCR, '') AS NAME\n"
                  "FROM MODULES\nORDER BY 2",
                  "IDM"));
    // The look-up lists keep row 0, which the dictionaries hide, so a row that refers to 0 still
    // finds its text.
    define(dsProductList, lookup("SELECT IDPROD, NAME\nFROM PRODUCT\nORDER BY IDPROD", "IDPROD"));
    define(dsBrigadaList, lookup("SELECT IDBRIG, NAME\nFROM BRIGADA\nORDER BY IDBRIG", "IDBRIG"));
    define(dsBrigadi,
           lookup("SELECT IDBRIG, NAME, DESCR, CODE\nFROM BRIGADA\nORDER BY NAME", "IDBRIG"));

    define(dtsDI, hourlyStatistics);
    // Runs inside post() just before the statement is bound; without it the displayed weight would
    // be stored as it stands.
    dtsDI.beforePost = storeWeight;
}
