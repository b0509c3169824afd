/* Resource and control ids of velmo.exe, one block per page. The ids every page shares are in
 * page_ids.h. */
#ifndef VELLUMORA_VELMO_IDS_H
#define VELLUMORA_VELMO_IDS_H

#include "page_ids.h"

#define IDI_PROGRAM 102

/* Welcome */
#define IDD_WELCOME 101
#define IDC_CHECK_UPDATES 1036
#define IDC_UPDATE_STATUS 1047
#define IDC_UPDATE 1040
#define IDC_LINK_COMMENTS 1039
#define IDC_LINK_BUGS 1042
#define IDC_LINK_WEBSITE 1037

/* Background Image */
#define IDD_BACKGROUND 104
#define IDB_SIDE_BACKGROUND 104
#define IDC_PICTURE_PATH 1004
#define IDC_BROWSE 1005
#define IDC_SIZE_LABEL 1015
#define IDC_SIZE_320 1012
#define IDC_SIZE_400 1013
#define IDC_SIZE_640 1011
#define IDC_SIZE_800 1010
#define IDC_SIZE_1024 1009
#define IDC_SIZE_ACTUAL 1008

/* Video Effect */
#define IDD_EFFECT 105
#define IDB_SIDE_EFFECT 105
#define IDC_EFFECT_LIST 1016
#define IDC_EFFECT_DESCRIPTION 1017

/* Postcard */
#define IDD_POSTCARD 106
#define IDB_SIDE_POSTCARD 106
#define IDC_BUILD 1025
#define IDC_BUILD_STATUS 1030
#define IDC_VIEW 1026
#define IDC_SAVE 1027
#define IDC_SEND 1028
#define IDC_MORE 1029

#endif
