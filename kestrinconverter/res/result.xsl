<?xml version="1.0"?>
<!-- Presents a report result as an HTML page: the description and comment, then one table row
     per item with its kind, place, annotations or hits and the excerpt of its text. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="ISO-8859-1" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"/>

  <xsl:template match="/ReportResult">
    <html>
      <head>
        <title><xsl:value-of select="ResultDescription"/></title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; }
          table { border-collapse: collapse; width: 100%; }
          td, th { border: 1px solid #A0A0A0; padding: 2px 4px; vertical-align: top; text-align: left; }
          .excerpt { font-family: monospace; white-space: pre-wrap; }
          .issue { padding: 0 3px; }
        </style>
      </head>
      <body>
        <h1><xsl:value-of select="ResultDescription"/></h1>
        <xsl:if test="ResultComment">
          <p><xsl:value-of select="ResultComment"/></p>
        </xsl:if>
        <table>
          <tr><th>Item</th><th>Source</th><th>Place</th><th>Details</th><th>Text</th></tr>
          <xsl:apply-templates select="ResultSet/ResultItem"/>
        </table>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="ResultItem">
    <tr>
      <td><xsl:value-of select="@Type"/><xsl:if test="Group"> (<xsl:value-of select="Group/@Name"/>)</xsl:if></td>
      <td>
        <xsl:value-of select="Transcript/Title"/>
        <xsl:value-of select="Document/Title"/>
      </td>
      <td>
        <xsl:for-each select="SearchHit | Annotation">
          <div><xsl:apply-templates select="TranscriptRange"/></div>
        </xsl:for-each>
        <xsl:for-each select="DocumentAnnotation | DocumentSearchHit">
          <div>Page <xsl:value-of select="DocumentLocation/PageNum"/></div>
        </xsl:for-each>
      </td>
      <td>
        <xsl:for-each select="SearchHit | DocumentSearchHit">
          <div>"<xsl:value-of select="@Term"/>"</div>
        </xsl:for-each>
        <xsl:apply-templates select="Annotation | DocumentAnnotation"/>
      </td>
      <td class="excerpt">
        <xsl:for-each select="Transcript/Text//Span">
          <xsl:value-of select="."/><xsl:text>&#10;</xsl:text>
        </xsl:for-each>
        <xsl:if test="Document">
          <xsl:value-of select="Document/ImageSlice/@FileName"/>
        </xsl:if>
      </td>
    </tr>
  </xsl:template>

  <xsl:template match="TranscriptRange">
    <xsl:value-of select="StartPoint/@LineID"/> - <xsl:value-of select="EndPoint/@LineID"/>
  </xsl:template>

  <xsl:template match="Annotation | DocumentAnnotation">
    <div>
      <xsl:if test="DateTime">
        <xsl:value-of select="DateTime/@Year"/>-<xsl:value-of select="DateTime/@Month"/>-<xsl:value-of select="DateTime/@Day"/>
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:value-of select="UserName"/>
      <xsl:for-each select="IssueList/Issue">
        <span class="issue"><xsl:value-of select="."/></span>
      </xsl:for-each>
      <xsl:if test="Comment"><div><xsl:value-of select="Comment"/></div></xsl:if>
      <xsl:if test="Attachment"><div><xsl:value-of select="Attachment/Locator"/></div></xsl:if>
    </div>
  </xsl:template>
</xsl:stylesheet>
