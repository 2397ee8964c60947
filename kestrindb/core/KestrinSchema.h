#pragma once
// The case database's schema: 70 ids (tables, views, stored procedures and two temporary report
// tables) addressed by table id, their columns by field id (the field's position in its table).
// Table creation, the query sets, the upgrader and the foreign keys all take their names, types
// and sizes from here.
#include "CorvantisDB/schema/DB_SCHEMA.h"

#include <cstdint>
#include <string>

namespace KestrinSchema {

enum ETable : int32_t {
    TRANSCRIPT = 0,
    STRUCTURE = 1,
    ANNOTATION = 2,
    ISSUE = 3,
    QVGROUP = 4,
    GROUPMEMBERS = 5,
    QVUSER = 6,
    DOCUMENT = 7,
    RESEARCH = 8,
    PLEADING = 9,
    KEYFACT = 10,
    ISSUEKEYFACTS = 11,
    KEYFACTSANNOTATION = 12,
    KEYFACTSCHARACTERS = 13,
    CHARACTER = 14,
    ISSUEANNOTATION = 15,
    WIDOCUMENTS = 16,
    WIBUILDINFO = 17,
    WIVERSION = 18,
    PELLAVOFLAGS = 19,
    CASEINFO = 20,
    VIDEOLOCATIONS = 21,
    CASEEVENT = 22,
    AUTOTAG = 23,
    REPLICATEINFO = 24,
    OUTLINE = 25,
    OUTLINEREFERENCE = 26,
    TRANSCRIPTSUMMARY = 27,
    CHARACTERALIAS = 28,
    CHARACTERSMARTTAGS = 29,
    CHARACTERPROPSMAP = 30,
    SOURCES = 31,
    KEYFACTSANNOTATIONSOURCES = 32,
    ISSUERELATIONSHIP = 33,
    CONTENTLOCKS = 34,
    ANNOTATIONVIDEO = 35,
    QVREPORTRESULTITEMS = 36,
    TVRITEM = 37,
    TVRITEMNOTE = 38,
    TVRITEMISSUE = 39,
    TVRITEMDATE = 40,
    TVRITEMLEGACYVIEW = 41,
    TVRGROUPRELATIONSHIP = 42,
    TVRCONTENTVIEW = 43,
    TVRANNOTATIONITEMVIEW = 44,
    TVRGROUPITEMVIEW = 45,
    TVRGROUPPATHVIEW = 46,
    DSXREFERENCE = 47,
    TVROCRSETTINGS = 48,
    DESIGNATION = 49,
    DESIGNATIONTYPE = 50,
    DESIGNATIONVIDEO = 51,
    TVRITEMCUSTPROP = 52,
    CUSTPROPDEFINITION = 53,
    CUSTPROPDEFINEDENTRY = 54,
    CUSTPROPTYPE = 55,
    CUSTPROPRELATIONSHIP = 56,
    CASELOCATIONS = 57,
    NAVIGATIONCATEGORY = 58,
    NAVIGATIONCATEGORYORDER = 59,
    GROUPCATEGORYFLAGS = 60,
    USPCREATEDOCUMENTFROMPLEADING = 61,
    USPCREATEPLEADINGFROMDOCUMENT = 62,
    USPMOVECONTENTWITHINROOT = 63,
    USPMODIFYGROUP = 64,
    USPINSERTDATAGROUP = 65,
    EXHIBITLINKVIEW = 66,
    USPADDSINGLEITEMTOGROUP = 67,
    QVRPTISSUES = 68,
    QVRPTDSGTYPES = 69,
    kTableCount = 70,
};

// Field ids of the tables the case database's own code addresses.
enum ECaseInfo : int32_t { CA_CASEID, CA_VERSION, CA_FLAGS, CA_GUID, CA_AUTOTAGCOLOR, CA_ENCSTATUS, CA_MINORVERSION };
enum ECaseEvent : int32_t {
    CE_EVENTID, CE_TIMESTAMP, CE_CLIENTID, CE_EVENTCLASS, CE_EVENT, CE_OBJECTID, CE_CONTENTID, CE_CONTENTTYPE,
    CE_GUID, CE_TEXT, CE_DATE, CE_RAWLOCATION1, CE_RAWLOCATION2, CE_RAWLOCATION3, CE_RAWLOCATION4,
    CE_DISPLAYLOCATION, CE_COLOR, CE_FLAGS, CE_EVENTDATA
};
enum ECaseLocations : int32_t { CLS_LOCATIONID, CLS_LOCATION };

// The schema, built on first use, in the build order of the case's table descriptions.
const DB_SCHEMA& Get();
// The ids in the order the descriptions are built (0 to 36, 68, 37, 39, 38, 40, 47, 41 to 46,
// 48 to 51, 69, 52 to 67).
const uint32_t* BuildOrder();
// The id of the table, view or procedure of that name (compared without regard to case), or -1.
int32_t FindTableId(const std::string& name);

} // namespace KestrinSchema

inline const DB_SCHEMA& GetKestrinSchema()
{
    return KestrinSchema::Get();
}
