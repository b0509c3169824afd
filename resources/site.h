/* The maker's addresses, used by the Welcome page's links and the movies' link button. */
#ifndef VELLUMORA_SITE_H
#define VELLUMORA_SITE_H

#define SITE_URL "http://www.vellumora.com"
#define SITE_MAIL "postcards@vellumora.com"

/* COOLURL texts: caption, "&", target. Resource compilers do not join adjacent literals, so the
 * texts are spelled out whole. */
#define SITE_LINK_WEBSITE "http://www.vellumora.com&http://www.vellumora.com"
#define SITE_LINK_COMMENTS "comments&mailto:postcards@vellumora.com?subject=Vellumora%20comments"
#define SITE_LINK_BUGS "bug reports&mailto:postcards@vellumora.com?subject=Vellumora%20bug%20report"

#endif
