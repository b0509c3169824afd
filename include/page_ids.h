/* Resource and control ids that every wizard page shares, in velmo and in the plug-ins. */
#ifndef VELLUMORA_PAGE_IDS_H
#define VELLUMORA_PAGE_IDS_H

#define IDD_PLUGIN_PAGE 102  /* each plug-in's own page */
#define IDB_SIDE_PICTURE 103 /* the side picture in every module */

#define IDC_CAPTION 1034 /* COOLCAPTION page title */
#define IDC_BACK 1003
#define IDC_NEXT 1002
#define IDC_CANCEL 2           /* IDCANCEL: Cancel, or Quit on the Postcard page */
#define IDC_PREVIEW_FRAME 1007 /* hidden static marking the picture or preview frame */
#define IDC_PROGRESS 1023

#endif
