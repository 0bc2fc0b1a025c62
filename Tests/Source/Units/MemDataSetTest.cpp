#include "Source/Units/uXMLGrid.h"

#include <gtest/gtest.h>

namespace {

class CountingLink : public TDataLink {
public:
    int Changes = 0;
    int Actives = 0;

protected:
    void ActiveChanged() override { ++Actives; }
    void DataSetChanged() override { ++Changes; }
};

void Fill(TMemDataSet& ds)
{
    ds.FieldDefs().Add("WAREID", ftString, 50);
    ds.FieldDefs().Add("PRICE", ftFloat);
    ds.CreateDataSet();
}

TEST(MemDataSet, OwnsADataSourceThatLinksToADataSet)
{
    TMemDataSet ds;
    EXPECT_EQ(ds.ClassName(), "TMemDataSet");
    EXPECT_TRUE(ds.InheritsFrom("TMemTable"));
    EXPECT_TRUE(ds.InheritsFrom("TDataSet"));
    ASSERT_NE(ds.DataSource(), nullptr);
    EXPECT_EQ(ds.DataSource()->DataSet(), nullptr) << "not linked until asked";
    EXPECT_EQ(ds.DataSource()->Owner(), nullptr);

    CountingLink link;
    link.SetDataSource(ds.DataSource());
    Fill(ds);
    ds.LinkDataSource(&ds);
    EXPECT_EQ(ds.DataSource()->DataSet(), &ds);
    EXPECT_TRUE(link.Active());
    ds.Append();
    ds.FieldByName("WAREID")->SetAsString("A001");
    ds.Post();
    EXPECT_EQ(link.Changes, 2) << "append and post";

    TMemDataSet other;
    Fill(other);
    ds.LinkDataSource(&other);
    EXPECT_EQ(link.DataSet(), &other);
    ds.LinkDataSource(nullptr);
    EXPECT_FALSE(link.Active());
}

TEST(MemDataSet, FreeingTheDataSetFreesItsDataSource)
{
    CountingLink link;
    {
        TMemDataSet ds;
        Fill(ds);
        ds.LinkDataSource(&ds);
        link.SetDataSource(ds.DataSource());
        EXPECT_TRUE(link.Active());
    }
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());
}

TEST(MemDataSet, WithAnOwnerEitherMayGoFirst)
{
    // The owner frees its components last made first: the data source before the data set.
    auto* owner = new TComponent(nullptr);
    auto* ds = new TMemDataSet(owner);
    EXPECT_EQ(ds->DataSource()->Owner(), owner);
    EXPECT_EQ(owner->ComponentCount(), 2);
    Fill(*ds);
    ds->LinkDataSource(ds);
    owner->Free();

    // Freed on its own, the data set takes its data source out of the owner.
    owner = new TComponent(nullptr);
    ds = new TMemDataSet(owner);
    ds->LinkDataSource(ds);
    ds->Free();
    EXPECT_EQ(owner->ComponentCount(), 0);
    owner->Free();

    // And a data source freed by someone else is forgotten, not freed twice.
    TMemDataSet alone;
    alone.DataSource()->Free();
    EXPECT_EQ(alone.DataSource(), nullptr);
    alone.LinkDataSource(&alone); // nothing to link
}

TEST(MemDataSet, IsTheTableOfFieldListAnswersAndGrids)
{
    // What the query pages do: the grid's data set takes the packet's answer as a whole.
    TMemDataSet answer;
    Fill(answer);
    for (const char* w : {"A001", "A002"}) {
        answer.Append();
        answer.FieldByName("WAREID")->SetAsString(w);
        answer.FieldByName("PRICE")->SetAsString("123.5");
        answer.Post();
    }
    TMemDataSet grid;
    Fill(grid);
    grid.LinkDataSource(&grid);
    CountingLink view;
    view.SetDataSource(grid.DataSource());
    grid.CopyFrom(answer);
    EXPECT_EQ(view.Changes, 1) << "one change for the whole new content";
    EXPECT_EQ(grid.RecordCount(), 2);
    EXPECT_EQ(grid.FieldByName("WAREID")->AsString(), "A001");
    EXPECT_DOUBLE_EQ(grid.FieldByName("PRICE")->AsFloat(), 123.5);
}

} // namespace
