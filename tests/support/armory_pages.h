#ifndef REFORGE_TESTS_SUPPORT_ARMORY_PAGES_H_
#define REFORGE_TESTS_SUPPORT_ARMORY_PAGES_H_

#include <string>
#include <vector>

// Pages shaped like the armory's, built from the markers the tool looks
// for, with ordinary HTML noise around them. Text is CP949 here, like every
// narrow literal of the tests; the stand-in serves it as UTF-8.
namespace armory_pages {

struct Slot {
  std::string link = "/wow/ko/item/1000";
  std::string name = "검은 단검";
  std::string data = "i=1000";  // the data-item attribute; empty: none
};

struct Character {
  std::string class_name = "도적";
  std::string primary = "암살";
  bool primary_active = true;
  std::string secondary = "전투";
  bool secondary_active = false;
  std::string race = "인간";
  std::string hit = "1329";
  std::string expertise = "301";
  std::vector<Slot> slots;
  std::string extra;        // more text anywhere in the page
  std::string talent_html;  // replaces the talent links when not empty
  std::string trailer;      // more text after the item list's end
};

// One equipped slot of the item list.
inline std::string SlotHtml(const std::string& id, const Slot& s) {
  return "<div class=\"slot\" data-id=\"" + id + "\"><div class=\"slot-inner\">\n<a href=\"" + s.link +
         "\" class=\"item\"" + (s.data.empty() ? "" : " data-item=\"" + s.data + "\"") +
         "><img src=\"/icon.jpg\" alt=\"\"/></a>\n<span class=\"name-shadow\">" + s.name + "</span>\n</div></div>\n";
}

inline std::string CharacterPage(const Character& c) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"ko\"><head><title>캐릭터 정보</title>\n"
      "<script>var config = {\"region\": \"kr\"};</script></head>\n<body class=\"character\">\n"
      "<div id=\"profile\"><div class=\"name\"><a href=\"/wow/ko/character/realm/name/\">이름</a></div>\n"
      "<div class=\"under-name\"><span class=\"level\">85</span> <span class=\"race\">" +
      c.race + "</span> <span class=\"class\">" + c.class_name + "</span></div>\n" +
      (c.talent_html.empty()
           ? std::string("<div class=\"talents\">\n<a href=\"/wow/ko/character/realm/name/talent/primary\"") +
                 (c.primary_active ? " class=\"active\"" : " class=\"x\"") +
                 "><span class=\"icon\"></span><span class=\"name\">" + c.primary +
                 "</span></a>\n<a href=\"/wow/ko/character/realm/name/talent/secondary\"" +
                 (c.secondary_active ? " class=\"active\"" : " class=\"x\"") +
                 "><span class=\"icon\"></span><span class=\"name\">" + c.secondary + "</span></a>\n</div>\n"
           : c.talent_html) +
      c.extra + "<div class=\"summary-inventory\">\n<script>var stats = {\"hitRating\": " + c.hit +
      ", \"expertiseRating\": " + c.expertise + ", \"haste\": 10.5};</script>\n";
  for (size_t i = 0; i < c.slots.size(); ++i) page += SlotHtml(std::to_string(i), c.slots[i]);
  page += "</div>\n<div class=\"summary-middle\"><div class=\"slot\" data-id=\"99\"></div></div>\n" + c.trailer +
          "</body></html>\n";
  return page;
}

inline std::string TalentPage(const std::string& points) {
  return "<html><body><div class=\"talent-tree\">\n<div class=\"talent\" data-id=\"180\"><span "
         "class=\"value\">3</span></div>\n"
         "<div class=\"talent\" data-id=\"181\"><span class=\"icon\"></span><span class=\"value\">" +
         points + "</span></div>\n</div></body></html>\n";
}

// An item page: the name, its kind as a link and the equip-effect lines.
inline std::string ItemPage(const std::string& name, const std::string& kind, const std::vector<std::string>& effects) {
  std::string page = "<html><head><title>" + name + " - 아이템</title></head><body>\n<div class=\"item-detail\">\n" +
                     "<ul class=\"kind\"><li><a href=\"/wow/ko/item/?classId=2\">\n" + kind + "\n</a></li></ul>\n<h2>" +
                     name + "</h2>\n<ul>\n";
  for (const std::string& effect : effects) page += "<li class=\"green\">착용 효과: " + effect + "</li>\n";
  return page + "</ul></div></body></html>\n";
}

}  // namespace armory_pages

#endif  // REFORGE_TESTS_SUPPORT_ARMORY_PAGES_H_
