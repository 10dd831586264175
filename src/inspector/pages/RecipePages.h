#pragma once

class TPropertyEdit;
class TPropertyPage;
class TRecipeFrame;
class TRecipes;

// How many recipes the controller keeps, within its firmware's limit.
void BuildRecipesProperties(TRecipes &recipes, TPropertyPage &page);
void SaveRecipesProperties(TRecipes &recipes, TPropertyEdit &edit);

// The first and last global variable of the memory a recipe stores.
void BuildRecipeFrameProperties(TRecipeFrame &frame, TPropertyPage &page);
void SaveRecipeFrameProperties(TRecipeFrame &frame, TPropertyEdit &edit);
