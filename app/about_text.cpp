/*
 * Joins the message from literals and a CR held as fw::Text, since + cannot join two bare
 * literals.
 */
#include "app/about_text.h"

namespace app {

fw::Text AboutText() {
  const fw::Text cr = u"\r";
  return u"Scoutmere Price Grabber!" + cr + cr + u"This App was created to ease the search for" + cr +
         u"video game and software pricing on the net" + cr + cr + cr +
         u"See More Software at www.scoutmere.example";
}

}  // namespace app
