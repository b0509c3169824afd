/* Resource and control ids of ripplane.dll; the ids every page shares come from page_ids.h. */
#ifndef VELLUMORA_RIPPLANE_IDS_H
#define VELLUMORA_RIPPLANE_IDS_H

#include "page_ids.h"

#define IDC_DROP_CURSOR 103 /* the preview's pointer */

#define IDC_LIGHT_DIRECTION 1013 /* combo box */
#define IDC_AMPLITUDE 1011       /* the five trackbars */
#define IDC_WAVE_LENGTH 1010
#define IDC_LIGHTING 1006
#define IDC_SMOOTHNESS 1008
#define IDC_SPEED 1009

#endif
