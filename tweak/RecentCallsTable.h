#pragma once

// The recent-calls table: the bulletin view controller's data-source and
// delegate methods answer from the current list on the recent-calls screen
// (and as the platform does elsewhere), the section header carries the
// All/Missed control and a Cancel button beside the platform's clear button,
// a tap calls the party back, and a deletion removes one row, merges the two
// rows it brings together when they match and deletes every call of the row
// from the history in the background. The clear-all sheet asks before the
// whole history goes.

#include <runtime/Object.h>

#include <foundation/FoundationTypes.h>

#include <string>

class CHRecentCall;

namespace velmora::recents {

// The URL that calls the record's party back: the scheme by call type and
// FaceTime state, then the caller's identifier percent-encoded, so that the
// whole identifier is the number or address and never a query, a fragment or
// a user name. Empty when the record has no identifier.
std::string callBackURLString(const CHRecentCall*, bool faceTimeEnabled);

void showClearAllActionSheet(id self, SEL, id notification);
void showClearAllActionSheetForiPad(id self, SEL, id anchor);
void deleteCall(id self, SEL, id record);
double tableHeaderViewHeight(id self, SEL);
void accessoryButtonTapped(id self, SEL, id table, id indexPath);

extern NSInteger (*previousNumberOfSections)(id, SEL, id);
NSInteger numberOfSections(id self, SEL, id table);
extern NSInteger (*previousNumberOfRows)(id, SEL, id, NSInteger);
NSInteger numberOfRows(id self, SEL, id table, NSInteger section);
extern RefPtr<NSObject> (*previousCellForRow)(id, SEL, id, id);
RefPtr<NSObject> cellForRow(id self, SEL, id table, id indexPath);
extern double (*previousHeightForRow)(id, SEL, id, id);
double heightForRow(id self, SEL, id table, id indexPath);
extern void (*previousDidSelectRow)(id, SEL, id, id);
void didSelectRow(id self, SEL, id table, id indexPath);
extern bool (*previousShouldHighlightRow)(id, SEL, id, id);
bool shouldHighlightRow(id self, SEL, id table, id indexPath);
extern RefPtr<NSObject> (*previousViewForHeader)(id, SEL, id, NSInteger);
RefPtr<NSObject> viewForHeader(id self, SEL, id table, NSInteger section);
extern double (*previousHeightForHeader)(id, SEL, id, NSInteger);
double heightForHeader(id self, SEL, id table, NSInteger section);
extern bool (*previousCanEditRow)(id, SEL, id, id);
bool canEditRow(id self, SEL, id table, id indexPath);
extern void (*previousCommitEditingStyle)(id, SEL, id, NSInteger, id);
void commitEditingStyle(id self, SEL, id table, NSInteger style, id indexPath);

} // namespace velmora::recents
