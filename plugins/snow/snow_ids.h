/* Resource and control ids of snow.dll; the ids every page shares come from page_ids.h. */
#ifndef VELLUMORA_SNOW_IDS_H
#define VELLUMORA_SNOW_IDS_H

#include "page_ids.h"

#define IDC_QUANTITY 1013       /* the Quantity trackbar */
#define IDC_QUANTITY_VALUE 1014 /* the number of flakes chosen, under the trackbar */

#endif
